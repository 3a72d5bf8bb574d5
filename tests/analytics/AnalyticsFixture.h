#pragma once
// An installation folder with its RERI.INI, a loopback collector, and the
// analytics settings pointed at them, for every analytics test.

#include "LoopbackCollector.h"

#include "analytics/GA.Constants.h"
#include "analytics/GA.Interfaces.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"' << bytes.toStdString() << '"';
}

class AnalyticsFixture : public ::testing::Test
{
protected:
    static constexpr qint64 kStartSeconds = 1700000000;
    static constexpr char kMeasurementId[] = "G-TESTE123";

    void SetUp() override;
    void TearDown() override;

    // Writes RERI.INI (UTF-8) in the installation folder.
    void writeIni(const QString &text);
    QString readIni() const;
    QString iniPath() const;

    // Waits until every hit thread has ended, so that what has not arrived
    // will not arrive.
    static void waitForHits();

    // The client's test settings: measurement id and collector as given,
    // the clock and the connectivity from the two values below.
    void useSettings(const QString &measurementId, const QString &collectorBaseUrl);

    // Shared with hit threads that may outlive a test, hence static.
    static std::atomic<qint64> s_now;
    static std::atomic<bool> s_connected;

    QTemporaryDir m_dir;
    std::unique_ptr<LoopbackCollector> m_collector;
};

// Query keys every hit carries, in order, up to "_ss".
QStringList commonKeys(bool withUid = false);
// Keys of a request in the order received.
QStringList keysOf(const CapturedRequest &request);
// The query pairs after "_ss": the hit's own part.
QList<std::pair<QString, QString>> hitPart(const CapturedRequest &request);
