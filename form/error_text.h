// The error box's text for an error that escaped a handler; the command
// line shows the same text, so it lives in the core.
#pragma once

#include "platform/error_text.h"
