// The front door of the library: everything a host needs to start the library, open, create
// and protect packages, walk them through the IG_* interfaces, render, export and search.
#pragma once
#pragma GCC visibility push(default)

#include "platform/api/g_text_values.h"
#include "platform/api/g_tree_node.h"
#include "platform/api/g_values.h"
#include "platform/api/ig_appearance.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_form.h"
#include "platform/api/ig_layer.h"
#include "platform/api/ig_ocr_result.h"
#include "platform/api/ig_package.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_manager.h"
#include "platform/api/ig_page_object.h"
#include "platform/api/ig_page_object_kinds.h"
#include "platform/api/ig_text_edit.h"
#include "platform/api/ig_text_searcher.h"
#include "platform/api/ig_types.h"
#include "platform/base/ca_codec.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_png_fast.h"
#include "platform/host/api_context.h"
#include "quire/custom_tags.h"
#include "quire/default_context.h"
#include "quire/entry_points.h"
#include "quire/ocr.h"
#include "quire/open.h"
#include "quire/protect.h"
#include "quire/protection.h"
#include "quire/render.h"
#include "quire/search.h"
#include "quire/signatures.h"
#include "quire/text.h"
#include "src/process/text_routines.h"

#pragma GCC visibility pop
