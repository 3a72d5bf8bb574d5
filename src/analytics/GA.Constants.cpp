/*
 * Supplies the analytics measurement id and collector base address from build-time macros, which
 * default to empty. A test can install overrides instead; they live in one process-wide record
 * that is guarded by its own mutex.
 */
#include "analytics/GA.Constants.h"

#include <mutex>

#ifndef SIOPS_ANALYTICS_MEASUREMENT_ID
#define SIOPS_ANALYTICS_MEASUREMENT_ID ""
#endif
#ifndef SIOPS_ANALYTICS_COLLECTOR
#define SIOPS_ANALYTICS_COLLECTOR ""
#endif

namespace GA {

namespace {
// Read by hit threads while a test may replace it.
std::mutex &overridesLock()
{
    // The mutex is never deleted, so it outlives static destruction and calls made during shutdown
    // still find it.
    static auto *lock = new std::mutex;
    return *lock;
}
TestOverrides &overrides()
{
    static auto *value = new TestOverrides;
    return *value;
}
}  // namespace

void SetTestOverrides(const TestOverrides &value)
{
    std::lock_guard guard(overridesLock());
    overrides() = value;
}

TestOverrides CurrentTestOverrides()
{
    std::lock_guard guard(overridesLock());
    // Returns a copy taken under the lock, so callers use the overrides without holding the lock.
    return overrides();
}

QString MeasurementId()
{
    const TestOverrides o = CurrentTestOverrides();
    // An override that is set wins even when it holds an empty string.
    return o.measurementId ? *o.measurementId : QString::fromUtf8(SIOPS_ANALYTICS_MEASUREMENT_ID);
}

QString CollectorBaseUrl()
{
    const TestOverrides o = CurrentTestOverrides();
    return o.collectorBaseUrl ? *o.collectorBaseUrl : QString::fromUtf8(SIOPS_ANALYTICS_COLLECTOR);
}

}  // namespace GA
