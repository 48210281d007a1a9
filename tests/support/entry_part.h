// The entry part of the packages tests and benchmarks write by hand.
#pragma once

namespace quire_test {

// A minimal entry part naming one document, "Doc_0/Document.xml".
inline const char* kEntryPart =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:OFD xmlns:ofd="http://www.ofdspec.org/2016" Version="1.0" DocType="OFD">
  <ofd:DocBody><ofd:DocInfo><ofd:DocID>0123456789abcdef0123456789abcdef</ofd:DocID></ofd:DocInfo>
  <ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody>
</ofd:OFD>)";

}  // namespace quire_test
