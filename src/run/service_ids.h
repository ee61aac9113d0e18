// Identifiers the game uses with its outside services; the defaults stand until settings say else.
#pragma once

// The defaults live with the service settings that can override them.
#include "platform/offline_services.h"
