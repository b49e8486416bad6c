// The configuration module's public header: the binary format, the reader with its tag
// dispatch, the value cursor and the text form. Other modules' headers include cfg_types.h only.
#pragma once

#include "engine/config/cfg_format.h"
#include "engine/config/cfg_reader.h"
#include "engine/config/cfg_text.h"
#include "engine/config/cfg_types.h"
#include "engine/config/param_cursor.h"
#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_dispatch.h"
#include "engine/config/tag_table_load.h"
#include "engine/foundation/float_convert.h"
