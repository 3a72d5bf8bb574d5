// Audit-court journal key fields of chart state RO:
// "A" and "S" only, in three year bands with their own numbering;
// from 2017 to 2020 the detail types answer as rows of the table up to 2016. The year is
// read first.

#include "pcasp/PCASP.CamposChaveTCE.h"

namespace CamposChave {

namespace {

// Answers RO's key-field queries from three static tables chosen by exercise year. Up to 2016 the
// first table answers; from 2017 to 2020 a table whose rows point into the first one answers; from
// 2021 a table with its own Tipo numbering answers. Each table is built on its first call and
// lives until the program ends, so the pointers the 2017 table holds into the first one stay
// valid. CamposChaveRO converts the year, picks the table and hands it to Responde. Only modes "A"
// and "S" have rows, so "G" or any other Modo answers with an invalid QVariant.
const TTabela &TabelaRO()
{
    // Types 0 to 4 each have one "A" row and one "S" row. Each "S" text is a single part, so the
    // funding-source filter is never spliced in. A Tipo outside 0 to 4 matches no row.
    static const TTabela tabela = {
        L(0, "A", Nomes({"UG", "BALCO", "ISF"})),
        L(0, "S", Texto("CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ")),
        L(1, "A", Nomes({"UG", "BALCO", "FONGRUPO", "FONCODIGO", "FONRO", "VINGRUPO", "VINCODIGO", "ISF"})),
        L(1, "S", Texto("CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FONGRUPO, COALESCE(CONDIA_TCE.FONCODIGO,'00')AS FONCODIGO,COALESCE(CONDIA_TCE.FONRO,0)AS FONRO, CONDIA_TCE.VINGRUPO, CONDIA_TCE.VINCODIGO, COALESCE(CONDIA_TCE.ISF,CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ")),
        L(2, "A", Nomes({"UG", "BALCO", "BANCO", "AGENCIA", "DVAGENCIA", "CONTA_XML", "DVCONTA_XML", "ISF"})),
        L(2, "S", Texto("CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA, CONDIA_TCE.DVAGENCIA, CONDIA_TCE.CONTA_XML, CONDIA_TCE.DVCONTA_XML, COALESCE(CONDIA_TCE.ISF,CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ")),
        L(3, "A", Nomes({"UG", "BALCO", "FORN_TIPO", "FORN_IDENT", "ISF"})),
        L(3, "S", Texto("CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT, COALESCE(CONDIA_TCE.ISF,CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ")),
        L(4, "A", Nomes({"UG", "BALCO", "CODRE", "ISF"})),
        L(4, "S", Texto("CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODRE, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF")),
    };
    return tabela;
}

const TTabela &TabelaRO2017()
{
    // Each row answers every Modo the way the named row of TabelaRO does. For example, Tipo 6 with
    // Modo "S" goes to row 3 of TabelaRO and returns its FORN_TIPO/FORN_IDENT text. Types 5, 7, 8,
    // 12 and any above 13 have no row and give an invalid QVariant.
    static const TTabela tabela = {
        ComoTipo(0, 0, TabelaRO()),
        ComoTipo(1, 0, TabelaRO()),
        ComoTipo(2, 2, TabelaRO()),
        ComoTipo(3, 1, TabelaRO()),
        ComoTipo(4, 4, TabelaRO()),
        ComoTipo(6, 3, TabelaRO()),
        ComoTipo(9, 1, TabelaRO()),
        ComoTipo(10, 1, TabelaRO()),
        ComoTipo(11, 1, TabelaRO()),
        ComoTipo(13, 1, TabelaRO()),
    };
    return tabela;
}

const TTabela &TabelaRO2021()
{
    // Types 0 to 17 use their own numbering. Rows 11, 13 and 15 use Como with no table, so they
    // follow row 10 or 9 of this same table in the same Modo: Tipo 11 with "A" answers {"UG",
    // "BALCO", "DIVIDA"}.
    static const TTabela tabela = {
        L(0, "A", Nomes({"UG", "BALCO", "ISF"})),
        L(0, "S", Texto(" CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ")),
        L(1, "A", Nomes({"UG", "BALCO", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO", "CODRE"})),
        L(1, "S", Texto(" CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF,  CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO, CONDIA_TCE.FONRO,  CONDIA_TCE.CODRE")),
        L(2, "A", Nomes({"UG", "BALCO", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO"})),
        L(2, "S", Texto(" CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF,  CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO, CONDIA_TCE.FONRO ")),
        L(3, "A", Nomes({"UG", "BALCO", "CODLO", "CDCATEC", "CDPROJATIV", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO"})),
        L(3, "S", Texto(" CONDIA_TCE.UG,CONDIA_TCE.BALCO, CONDIA_TCE.CODLO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF,  CONDIA_TCE.CDCATEC, CONDIA_TCE.CDPROJATIV,  CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO, CONDIA_TCE.FONRO ")),
        L(4, "A", Nomes({"UG", "BALCO", "DESALD"})),
        L(4, "S", Texto(" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.DESALD ")),
        L(5, "A", Nomes({"UG", "BALCO", "BANCO", "AGENCIA", "CONTA", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO"})),
        L(5, "S", Texto(" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA, CONDIA_TCE.CONTA, CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO, CONDIA_TCE.FONRO ")),
        L(6, "A", Nomes({"UG", "BALCO", "FORN_TIPO", "FORN_IDENT"})),
        L(6, "S", Texto(" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT ")),
        L(7, "A", Nomes({"UG", "BALCO", "NDOC", "ANO_DOC"})),
        L(7, "S", Texto(" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.NDOC, CONDIA_TCE.ANO_DOC ")),
        L(8, "A", Nomes({"UG", "BALCO", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO", "TIPO_MOV"})),
        L(8, "S", Texto(" CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF,  CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO, CONDIA_TCE.FONRO,  CONDIA_TCE.TIPO_MOV ")),
        L(9, "A", Nomes({"UG", "BALCO"})),
        L(9, "S", Texto(" CONDIA_TCE.UG, CONDIA_TCE.BALCO ")),
        L(10, "A", Nomes({"UG", "BALCO", "DIVIDA"})),
        L(10, "S", Texto(" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.DIVIDA ")),
        L(11, "A", Como(10)),
        L(11, "S", Como(10)),
        L(12, "A", Nomes({"UG", "BALCO", "ATO_DATA", "NUMEROATO", "FORN_TIPO", "FORN_IDENT"})),
        L(12, "S", Texto(" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.ATO_DATA, CONDIA_TCE.NUMEROATO, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT ")),
        L(13, "A", Como(9)),
        L(13, "S", Como(9)),
        L(14, "A", Nomes({"UG", "BALCO", "CONTRATO", "CONVENIO", "FORN_TIPO", "FORN_IDENT"})),
        L(14, "S", Texto(" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CONTRATO, CONDIA_TCE.ANO_CONTRATO AS ANO_CONTRATO_TCE,  CONDIA_TCE.CONVENIO, CONDIA_TCE.ANO_CONV AS ANO_CONVENIO_TCE, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT ")),
        L(15, "A", Como(9)),
        L(15, "S", Como(9)),
        L(16, "A", Nomes({"UG", "BALCO", "ANO_DOC", "FORN_TIPO", "FORN_IDENT"})),
        L(16, "S", Texto(" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.ANO_DOC, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT ")),
        L(17, "A", Nomes({"UG", "BALCO", "CDPROJATIV"})),
        L(17, "S", Texto(" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CDPROJATIV ")),
    };
    return tabela;
}

}  // namespace

QVariant CamposChaveRO(const TContexto &Contexto, int Tipo, const QString &Modo)
{
    // The year is converted before any lookup, so whatever AnoExercicio does with a non-integer
    // year happens whatever Tipo and Modo are.
    const int ano = AnoExercicio(Contexto);
    // The bands by example: 2016 selects TabelaRO, 2017 and 2020 select TabelaRO2017, and 2021
    // selects TabelaRO2021.
    const TTabela &tabela = ano <= 2016 ? TabelaRO() : (ano <= 2020 ? TabelaRO2017() : TabelaRO2021());
    // NoModo adds no read of its own here: no RO row carries a year band, so Busca never converts
    // the year again.
    return Responde(tabela, TLeituraAno::NoModo, Contexto, Tipo, Modo);
}

}  // namespace CamposChave
