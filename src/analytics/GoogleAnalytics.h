#pragma once
// The process-wide analytics client, created on first use.

#include "analytics/GA.Interfaces.h"

// The client, created on the first call with the build's measurement id;
// every call sets again its application name "Ravezo", the executable's
// version and the logged-in user's id (USUARIO_LOGIN). A failure to create it (configuration
// file not found or not readable) reaches the caller.
IGoogleAnalyticsPtr AnalyticsClient();

// Drops the process-wide client and gives hits still under way up to 500 ms.
// Runs at program end; the next AnalyticsClient() creates a new client.
void ReleaseAnalyticsClient();
