// Client data set figures: index, filter and locate over 100,000 rows, and
// load and save of a 10,000-row XML data packet. Targets: an index over
// 100,000 rows under 100 ms; a 10,000-row packet loaded under 100 ms.

#include "platform/db/ClientDataSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

// Processor time of the whole process in ms, all threads included: 2 s plus 500,000 ns gives
// 2000.5 ms.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Wall time, and the processor time of this process: on a busy machine the
// second tells what the work itself costs.
struct Timing
{
    double wall = 0;
    double cpu = 0;
};

// Starts both clocks together and returns the mean of one run of `work`. `repeat` must be at least
// 1. For example, 3 runs taking 30,000,000 ns give 10 ms wall.
Timing timeMs(const std::function<void()> &work, int repeat = 1)
{
    QElapsedTimer t;
    const double c0 = cpuMs();
    t.start();
    for (int i = 0; i < repeat; ++i)
        work();
    return {t.nsecsElapsed() / 1e6 / repeat, (cpuMs() - c0) / repeat};
}

// A target of 0 means none is printed. It counts as met only when the wall time is strictly below
// the target; CPU time is not checked.
void report(const char *what, Timing ms, double targetMs = 0)
{
    std::printf("%-52s %9.2f ms wall %9.2f ms cpu", what, ms.wall, ms.cpu);
    if (targetMs > 0)
        std::printf("  (target < %.0f ms: %s)", targetMs, ms.wall < targetMs ? "met" : "MISSED");
    std::printf("\n");
}

// Rows shaped like a SIOPS code list: code, description, line marker, number, tag.
TDataPacket codeList(int rows, quint32 seed)
{
    // A fixed seed gives the same rows on every run, so figures from different runs compare.
    QRandomGenerator rng(seed);
    TDataPacket p;
    auto field = [&p](const char *name, TFieldType type, int size) {
        TPacketField f;
        f.Name = name;
        f.DataType = type;
        f.Size = size;
        p.Fields << f;
    };
    field("CODIGO", ftString, 30);
    field("DESCRICAO", ftString, 255);
    field("LINHA", ftString, 5);
    field("LINHA_NUMERO", ftInteger, 0);
    field("TAG", ftString, 3);
    field("VALOR", ftFMTBcd, 2);
    // Sets precision on VALOR, the field `field` has just appended.
    p.Fields.last().Precision = 15;
    for (int i = 0; i < rows; ++i) {
        TPacketRow r;
        // A random number below 100,000,000, padded to 8 digits (123 becomes "00000123"). Codes
        // may repeat.
        const QString code = QString::number(rng.bounded(100000000u)).rightJustified(8, u'0');
        // The values follow the order of `p.Fields`. TAG is null on every third row, and LINHA is
        // "N" on every seventh.
        r.Values << code
                 << QString::fromUtf8("Receita de contribuição nº %1 – transferências").arg(i)
                 << (i % 7 == 0 ? QStringLiteral("N") : QStringLiteral("#"))
                 << i
                 << (i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("R%1").arg(i % 100)))
                 << QVariant::fromValue(Decimal{qint64(rng.bounded(100000000u)), 2});
        p.Rows << r;
    }
    return p;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("client data set benchmark\n");

    TClientDataSet cds;
    const TDataPacket big = codeList(100000, 42);
    report("open 100,000 rows from a packet", timeMs([&] { cds.SetData(big); }));
    report("index on CODIGO (100,000 rows)", timeMs([&] { cds.setIndexFieldNames("CODIGO"); }), 100);
    report("index on LINHA;VALOR (100,000 rows)", timeMs([&] { cds.setIndexFieldNames("LINHA;VALOR"); }), 100);
    report("index on LINHA_NUMERO (100,000 rows)", timeMs([&] { cds.setIndexFieldNames("LINHA_NUMERO"); }), 100);
    // Leaves the CODIGO index active for the filters, Locate and FindKey below.
    cds.setIndexFieldNames("CODIGO");

    // The time covers both setting the expression and switching filtering on.
    report("filter CODIGO LIKE '12%'", timeMs([&] {
               cds.setFilter("CODIGO LIKE '12%'");
               cds.setFiltered(true);
           }));
    std::printf("  %d rows pass\n", cds.RecordCount());
    // Filtering is still on, so only the change of expression is timed.
    report("filter Upper(DESCRICAO) LIKE '%Nº 9999%' AND VALOR > 10",
           timeMs([&] { cds.setFilter("Upper(DESCRICAO) LIKE '%Nº 9999%' AND VALOR > 10"); }));
    std::printf("  %d rows pass\n", cds.RecordCount());
    // Without this, Locate and the walk would see only the filtered rows.
    cds.setFiltered(false);

    // The code of the last row of the packet, which the label treats as the worst case.
    const QString lastCode = big.Rows.last().Values[0].toString();
    bool found = false;
    report("Locate on CODIGO (worst case, mean of 100)", timeMs([&] { found = cds.Locate("CODIGO", lastCode); }, 100));
    std::printf("  found: %s\n", found ? "yes" : "no");
    report("Locate partial, case-insensitive on DESCRICAO", timeMs([&] {
               found = cds.Locate("DESCRICAO", QString::fromUtf8("RECEITA DE CONTRIBUIÇÃO Nº 99998"),
                                  loPartialKey | loCaseInsensitive);
           }));
    int probe = 0;
    // The probe steps 97 rows at a time modulo 100,000 (rows 0, 97, 194, …), so the 1,000 lookups
    // spread over the set.
    report("FindKey on CODIGO (mean of 1,000)", timeMs([&] { cds.FindKey({big.Rows[(probe++ * 97) % 100000].Values[0]}); }, 1000));
    report("walk 100,000 rows reading 3 fields", timeMs([&] {
               qint64 sum = 0;
               for (cds.First(); !cds.Eof(); cds.Next())
                   sum += cds.FieldByName("LINHA_NUMERO")->AsInteger() + cds.FieldByName("CODIGO")->AsString().size()
                          + cds.FieldByName("VALOR")->AsBCD().unscaled % 7;
               // The checksum is printed so the sum is used. The print happens inside the timed
               // work, so its time is counted.
               std::printf("  checksum %lld\n", static_cast<long long>(sum));
           }));

    // The directory and both files are removed when `dir` goes out of scope at the end of main.
    QTemporaryDir dir;
    TClientDataSet list;
    list.SetData(codeList(10000, 7));
    const QString escaped = dir.filePath("lista.xml"), utf8 = dir.filePath("lista-utf8.xml");
    report("save 10,000-row packet (character references)", timeMs([&] { list.SaveToFile(escaped); }));
    report("save 10,000-row packet (UTF-8)", timeMs([&] { list.SaveToFile(utf8, dfXMLUTF8); }));
    // Reads and parses the file only, without loading a data set, to show how much of a load is
    // parsing.
    report("  of which: parse 10,000-row packet", timeMs([&] { DataPacketXml::ReadFile(escaped); }));
    TClientDataSet loaded;
    report("load 10,000-row packet (character references)", timeMs([&] { loaded.LoadFromFile(escaped); }), 100);
    // The same `loaded` data set is reused, so this load replaces the rows of the one above.
    report("load 10,000-row packet (UTF-8)", timeMs([&] { loaded.LoadFromFile(utf8); }), 100);
    std::printf("  %d rows loaded\n", loaded.RecordCount());
    return 0;
}
