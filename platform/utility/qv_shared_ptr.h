// The utility library's reference-counted pointer. Options objects travel as
// QVSharedPtr<const QVJson> by value; a null pointer stands for the empty object.
#pragma once
#pragma GCC visibility push(default)

#include <memory>

template <typename T>
using QVSharedPtr = std::shared_ptr<T>;

#pragma GCC visibility pop
