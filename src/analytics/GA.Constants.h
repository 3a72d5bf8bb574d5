#pragma once
// Fixed values of the analytics protocol, and the build settings that say
// where hits go.

#include <QString>

#include <functional>
#include <optional>

namespace GA {

inline constexpr char CollectPath[] = "/g/collect";
inline constexpr char ProtocolVersion[] = "2";
inline constexpr char UserLanguage[] = "pt-br";

// Measurement id of the analytics property; empty means analytics is off.
QString MeasurementId();
// Base address of the collector ("https://host"); empty means nothing is sent.
QString CollectorBaseUrl();

// Stand-ins that tests put in place of the build settings, the clock and
// the connectivity test, so that hits go to a loopback collector at known
// times whatever the machine's network.
struct TestOverrides
{
    std::optional<QString> measurementId;
    std::optional<QString> collectorBaseUrl;
    std::function<qint64()> unixSeconds;
    std::function<bool()> internetConnected;
};
void SetTestOverrides(const TestOverrides &overrides);
TestOverrides CurrentTestOverrides();

}  // namespace GA
