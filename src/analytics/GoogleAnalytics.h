#pragma once
// The process-wide analytics client, created on first use.

#include "analytics/GA.Interfaces.h"

#include <functional>

// The client, created on the first call with the build's measurement id;
// every call sets again its application name "Ravezo", the executable's
// version and the logged-in user's id. A failure to create it (configuration
// file not found or not readable) reaches the caller.
IGoogleAnalyticsPtr AnalyticsClient();

// Where the logged-in user's id (USUARIO_LOGIN) comes from; the main data
// module sets it. Without a source, or when it raises, the id is empty.
void SetUsuarioLoginSource(std::function<QString()> source);

// Drops the process-wide client and gives hits still under way up to 500 ms.
// Runs at program end; the next AnalyticsClient() creates a new client.
void ReleaseAnalyticsClient();
