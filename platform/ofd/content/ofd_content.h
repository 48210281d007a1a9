// Page content of the document model: page blocks and their objects, colours, shadings,
// patterns, clips, actions and path data. Include this header for all of them.
#pragma once

#include "platform/base/ca_line_style.h"
#include "platform/ofd/content/ofd_actions.h"
#include "platform/ofd/content/ofd_clips.h"
#include "platform/ofd/content/ofd_color.h"
#include "platform/ofd/content/ofd_composite_object.h"
#include "platform/ofd/content/ofd_content_context.h"
#include "platform/ofd/content/ofd_content_serialize.h"
#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_page_object.h"
#include "platform/ofd/content/ofd_path_data.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/content/ofd_xml_extras.h"
