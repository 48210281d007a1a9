// The front door of the library: everything a host needs to start the library, open or
// create packages and walk them through the IG_* interfaces.
#pragma once

#include "platform/api/g_tree_node.h"
#include "platform/api/g_values.h"
#include "platform/api/ig_appearance.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_layer.h"
#include "platform/api/ig_package.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_manager.h"
#include "platform/api/ig_page_object.h"
#include "platform/api/ig_text_searcher.h"
#include "platform/api/ig_types.h"
#include "platform/base/ca_convert.h"
#include "platform/host/api_context.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "quire/text.h"
#include "src/process/text_routines.h"
