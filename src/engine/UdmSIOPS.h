#pragma once
// The SIOPS data module: the module-wide exercise values, the
// state-dependent revenue SQL fragments, the SIOPS code formatters and the
// mappings from the new code structures to the old ones.

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

class TSQLConnection;

// Module-wide values: one copy for the whole program, rewritten by every
// creation of a TdmSIOPS (the last creation wins).
extern qint32 ANO_EXERCICIO;                  // CADCLI.MEXER
extern QString UF_ENTIDADE;                   // CADCLI.EST
extern QString FILTRO_RECEITA_UF;             // condition on R.CODRE leaving out the state's deduction accounts
extern QString SQL_FUNDEB_INICIAL;            // sub-select, alias FUNDEBINICIAL
extern QString SQL_RENUNCIA_INICIAL;          // sub-select, alias RENUNCIAINICIAL
extern QString SQL_OUTRAS_DEDUCOES_INICIAL;   // sub-select, alias OUTRASorCINICIAL
extern bool EXISTE_BASE_SEGUINTE;             // the next exercise's database opens

// The client row as the creation reads it: MEXER as the column holds it
// (an invalid QVariant for NULL or when CADCLI has no row) and EST as text.
struct TLinhaCADCLI
{
    QVariant MEXER;
    QString EST;
};

// Where a creation takes what it reads: the client row and the test of the
// next exercise's database. Tests hand in their own.
class TFonteDmSIOPS
{
public:
    virtual ~TFonteDmSIOPS() = default;
    // First row of "SELECT MEXER, EST FROM CADCLI"; raises when the query fails.
    virtual TLinhaCADCLI LeCADCLI() = 0;
    // Whether the database file opens in the location of the path code; never raises.
    virtual bool TESTA_CONEXAO(const QString &arquivo, const QString &codigo) = 0;
};

// Runs "SELECT MEXER, EST FROM CADCLI" on the connection and returns the
// values of its first row.
TLinhaCADCLI LE_CADCLI(TSQLConnection &conexao);

// The installation's own source: CADCLI through the main data module's
// current-year connection ("dm" owning "Conexao", as the application object
// lists it) and the path resolver's database test.
class TFonteDmSIOPSBanco : public TFonteDmSIOPS
{
public:
    TLinhaCADCLI LeCADCLI() override;
    bool TESTA_CONEXAO(const QString &arquivo, const QString &codigo) override;
};

// The client row read on a connection handed in; the next exercise's
// database is not tested again: the answer is the module-wide value as it
// stands, tested once per run by whoever starts the run.
class TFonteDmSIOPSConexao : public TFonteDmSIOPS
{
public:
    explicit TFonteDmSIOPSConexao(TSQLConnection &conexao) : FConexao(conexao) {}
    TLinhaCADCLI LeCADCLI() override { return LE_CADCLI(FConexao); }
    bool TESTA_CONEXAO(const QString &, const QString &) override { return EXISTE_BASE_SEGUINTE; }

private:
    TSQLConnection &FConexao;
};

class TdmSIOPS : public QObject
{
public:
    // Reads through TFonteDmSIOPSBanco.
    explicit TdmSIOPS(QObject *owner = nullptr);
    // Reads through the given source, used only during the creation.
    TdmSIOPS(QObject *owner, TFonteDmSIOPS &fonte);

    // Dotted SIOPS revenue code: c1.c2.c3.c4.c5c6.c7.c8 of the code with
    // blanks turned into "_" and dots removed.
    static QString RETORNA_RECEITA(const QString &codigo);
    // Dotted SIOPS expense code: c1.c2.c3c4.c5c6.c7c8.c9c10.
    static QString RETORNA_DESPESA(const QString &codigo);
    // Whether the caller must stop; in this system always false.
    static bool VERIFICA_RELACIONAMENTOS(const QString &ano);

    // Funding source of the 2022 structure ("1.500") to the 2021 one
    // ("1.001.0000"), only in exercise 2021 with the next exercise's database;
    // otherwise the argument unchanged. A group that is not mapped, or not a
    // number, gives an empty text.
    static QString RETORNA_FONTE_STN_ANTERIOR(const QString &fonte);
    // Revenue code of the old structure to the new one; the argument
    // unchanged when no key begins it.
    static QString RETORNA_CODRE_ANTERIOR(const QString &codigo);

private:
    // Creation event: refreshes the module-wide values. A failure is
    // reported through the application's exception handler and ends it at
    // that step; the module exists all the same.
    void DataModuleCreate(TFonteDmSIOPS &fonte);

    static QString MONTA_FILTRO_RECEITA(const QString &uf);
    static QString MONTA_SQL_FUNDEB_INICIAL(const QString &uf);
    static QString MONTA_SQL_RENUNCIA_INICIAL(const QString &uf);
    static QString MONTA_SQL_OUTRAS_DEDUCOES_INICIAL(const QString &uf);
};

// The start-up instance, kept for the whole run; the other parts of the
// subsystem call the module's operations on it.
extern TdmSIOPS *dmSIOPS;
