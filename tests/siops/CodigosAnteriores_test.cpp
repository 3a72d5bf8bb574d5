// Mappings from the new funding-source and revenue code structures to the
// old ones.
#include "engine/UdmSIOPS.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the funding-source mapping, which reads the globals ANO_EXERCICIO and
// EXISTE_BASE_SEGUINTE; each test starts with exercise 2021 and a next-year database, and the
// globals' earlier values come back after it.
class FonteAnteriorTest : public ::testing::Test
{
protected:
    // The values are saved before being overwritten, so TearDown can restore them even after a
    // test body changes them in a loop.
    void SetUp() override
    {
        m_ano = ANO_EXERCICIO;
        m_existe = EXISTE_BASE_SEGUINTE;
        ANO_EXERCICIO = 2021;
        EXISTE_BASE_SEGUINTE = true;
    }
    void TearDown() override
    {
        ANO_EXERCICIO = m_ano;
        EXISTE_BASE_SEGUINTE = m_existe;
    }

private:
    // Values the globals held before SetUp, put back by TearDown.
    qint32 m_ano;
    bool m_existe;
};

} // namespace

TEST_F(FonteAnteriorTest, MapsTheGroupOfExercise2021WithTheNextYearDatabase)
{
    // Each new group with the old code it must give; the mapping may take several new groups onto
    // one old code.
    const struct { const char *nova; const char *anterior; } casos[] = {
        {"1.500", "1.001.0000"},
        {"2.540", "2.112.0000"},
        {"1.501", "1.090.0000"},
        {"1.600", "1.214.0000"},
        {"1.602", "1.214.2100"},
        {"1.603", "1.215.2100"},
        {"1.621", "1.213.0000"},
        {"1.755", "1.930.0000"},   // two groups of the new structure meet on one
        {"1.756", "1.930.0000"},
        {"2.869", "2.979.0000"},
        {"1.899", "1.990.0000"},
        {"1.500.1002", "1.001.0000"},   // only characters 3 to 5 name the group
    };
    // Streaming the input names the failing case in the report.
    for (const auto &c : casos)
        EXPECT_EQ(TdmSIOPS::RETORNA_FONTE_STN_ANTERIOR(QLatin1String(c.nova)), QLatin1String(c.anterior))
            << c.nova;
}

// Covers groups with no mapping, groups shorter than three characters, and groups holding spaces,
// letters or a sign; each gives a null QString rather than the input.
TEST_F(FonteAnteriorTest, UnmappedOrMalformedGroupGivesAnEmptyText)
{
    for (const char *fonte : {"1.777", "1.502", "1.000", "1.60", "1.   ", "1.", "", "1. 50", "1.5A0", "1.abc", "1.-50"})
        EXPECT_EQ(TdmSIOPS::RETORNA_FONTE_STN_ANTERIOR(QLatin1String(fonte)), QString()) << fonte;
}

// Outside the 2021 exercise with a next-year database, the input comes back as it was, even when
// it is unmapped, malformed or empty.
TEST_F(FonteAnteriorTest, OtherExercisesOrNoNextYearDatabaseKeepTheCode)
{
    // Each condition fails alone, then both fail together.
    const struct { qint32 ano; bool existe; } casos[] = {{2022, true}, {2021, false}, {2020, true}, {0, false}};
    for (const auto &c : casos) {
        // These changes last only until TearDown restores the saved values.
        ANO_EXERCICIO = c.ano;
        EXISTE_BASE_SEGUINTE = c.existe;
        for (const char *fonte : {"1.500", "1.777", "1.abc", ""})
            EXPECT_EQ(TdmSIOPS::RETORNA_FONTE_STN_ANTERIOR(QLatin1String(fonte)), QLatin1String(fonte))
                << c.ano << " " << fonte;
    }
}

// Keys are fourteen or eleven characters and also match the beginning of a longer code, so
// "1321.02.0.1.05" is looked up by "1321.02.0.1".
TEST(RETORNA_CODRE_ANTERIOR, MapsOldRevenueCodesToTheNewStructure)
{
    const struct { const char *antigo; const char *novo; } casos[] = {
        // first, middle and last pair of ranges
        {"1112.50.0.1.00", "1118.01.1.1"},
        {"1112.50.0.3.00", "1118.01.1.3"},
        {"1112.50.0.8.00", "1118.01.1.8"},
        {"1112.52.0.1.00", "1118.01.3.1"},
        {"1114.51.2.1.00", "1118.02.4.1"},
        {"1114.51.5.1.00", "1118.02.4.4"},
        {"1114.51.9.1.00", "1118.02.4.8"},
        {"1221.05.0.1.00", "1220.05.0.1"},
        {"1411.01.0.1.00", "1400.00.1.1"},
        {"1511.01.0.1.00", "1500.00.1.1"},
        {"1999.07.0.1.00", "1990.07.0.1"},
        {"2112.56.0.1.00", "2118.01.7.1"},
        {"2451.01.0.1.00", "2450.00.1.1"},
        {"2461.01.0.1.00", "2460.00.1.1"},
        {"2921.01.0.1.00", "2920.00.1.1"},
        {"2941.01.0.1.00", "2940.00.1.1"},
        // single pairs, several old codes on one new code
        {"1113.01.0.1.00", "1113.01.1.1"},
        {"1113.02.0.1.00", "1113.01.1.1"},
        {"1113.03.1.2.00", "1113.01.1.1"},
        {"1121.01.0.2.00", "1128.01.9.0"},
        {"1215.53.3.1.00", "1218.07.2.1"},
        {"1329.99.0.1.00", "1329.00.1.1"},
        {"1714.52.0.1.04", "1718.05.3.1"},
        {"1999.08.2.1.00", "1990.08.0.1"},
        {"2311.07.3.1.00", "2300.01.3.1"},
        {"2411.99.0.1.00", "2418.04.9.1"},
        {"2429.99.0.1.00", "2428.99.0.0"},
        {"7215.02.1.2.00", "7218.03.1.2"},
        {"9510.00.0.0.00", "9718.01.2.1"},
        // the eleven-character keys, also at the beginning of a longer code
        {"1321.01.0.1", "1321.00.1.0"},
        {"1321.06.0.1", "1321.00.6.0"},
        {"1321.02.0.1.05", "1321.00.2.0"},
        // a longer code whose beginning is a fourteen-character key
        {"1112.50.0.1.00.99", "1118.01.1.1"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TdmSIOPS::RETORNA_CODRE_ANTERIOR(QLatin1String(c.antigo)), QLatin1String(c.novo)) << c.antigo;
}

// No key fits these inputs, so each comes back unchanged. They include an already-new code, and
// "1112.50.0.1", which only begins a fourteen-character key. They also include a code without
// dots, the empty text, and "9510.00.0.0.01", which differs from a key in its last digit.
TEST(RETORNA_CODRE_ANTERIOR, CodesWithoutAKeyComeBackUnchanged)
{
    for (const char *codigo : {"1118.01.1.1", "1112.50.0.9.00", "1112.50.0.1", "1321.07.0.1", "1321.01.0",
                               "11125000100", "", "9510.00.0.0.01"})
        EXPECT_EQ(TdmSIOPS::RETORNA_CODRE_ANTERIOR(QLatin1String(codigo)), QLatin1String(codigo)) << codigo;
}
