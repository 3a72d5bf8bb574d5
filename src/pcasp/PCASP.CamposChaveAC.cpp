// Audit-court journal key fields of chart state AC:
// no year bands; "G" repeats the "S" list, which serves as select and grouping list.

#include "pcasp/PCASP.CamposChaveTCE.h"

namespace CamposChave {

namespace {

// The table is built once, on the first call, as a function-local static. Each L row pairs a type
// number (0 to 8) and a mode (A a list of names, S select-list text on CONDIA_TCE, G IgualA("S")).
// Type 0 has an empty S text.
const TTabela &TabelaAC()
{
    static const TTabela tabela = {
        L(0, "A", Nomes({"UG", "BALCO"})),
        L(0, "S", Texto("")),
        L(0, "G", IgualA("S")),
        L(1, "A", Nomes({"UG", "BALCO", "FORN_TIPO", "FORN_IDENT"})),
        L(1, "S", Texto("CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT")),
        L(1, "G", IgualA("S")),
        L(2, "A", Nomes({"UG", "BALCO", "CODRE"})),
        L(2, "S", Texto("CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.CODRE")),
        L(2, "G", IgualA("S")),
        L(3, "A", Nomes({"UG", "BALCO", "CODLO", "CDFUNCAO", "CDSUBFUNCAO", "CDPROGRAMA", "CDPROJATIV", "CDCATEC", "FONGRUPO"})),
        L(3, "S", Texto("CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.CODLO, CONDIA_TCE.CDFUNCAO, CONDIA_TCE.CDSUBFUNCAO,CONDIA_TCE.CDPROGRAMA,CONDIA_TCE.CDPROJATIV, CONDIA_TCE.CDCATEC, CONDIA_TCE.FONGRUPO ")),
        L(3, "G", IgualA("S")),
        L(4, "A", Nomes({"UG", "BALCO", "NDOC", "ANO_DOC", "CODLO", "CDFUNCAO", "CDSUBFUNCAO", "CDPROGRAMA", "CDPROJATIV", "CDCATEC", "FONGRUPO", "FORN_IDENT", "FORN_TIPO"})),
        L(4, "S", Texto("CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.NDOC, CONDIA_TCE.ANO_DOC, CONDIA_TCE.CODLO, CONDIA_TCE.CDFUNCAO, CONDIA_TCE.CDSUBFUNCAO,CONDIA_TCE.CDPROGRAMA,CONDIA_TCE.CDPROJATIV, CONDIA_TCE.CDCATEC, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO ")),
        L(4, "G", IgualA("S")),
        L(5, "A", Nomes({"UG", "BALCO", "BANCO", "AGENCIA", "DVAGENCIA", "CONTA_XML", "DVCONTA_XML", "FONGRUPO", "VINGRUPO", "VINCODIGO"})),
        L(5, "S", Texto("CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA, CONDIA_TCE.DVAGENCIA, CONDIA_TCE.CONTA_XML, CONDIA_TCE.DVCONTA_XML, CONDIA_TCE.FONGRUPO, CONDIA_TCE.VINGRUPO, CONDIA_TCE.VINCODIGO ")),
        L(5, "G", IgualA("S")),
        L(6, "A", Nomes({"UG", "BALCO", "FONGRUPO", "VINGRUPO", "VINCODIGO"})),
        L(6, "S", Texto("CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.FONGRUPO, CONDIA_TCE.VINGRUPO, CONDIA_TCE.VINCODIGO ")),
        L(6, "G", IgualA("S")),
        ComoTipo(7, 4),
        L(8, "A", Nomes({"UG", "BALCO", "CONTRATO", "ANO_CONTRATO"})),
        L(8, "S", Texto("CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.CONTRATO, CONDIA_TCE.ANO_CONTRATO")),
        L(8, "G", IgualA("S")),
        ComoTipo(9, 8),
    };
    return tabela;
}

}  // namespace

QVariant CamposChaveAC(const TContexto &Contexto, int Tipo, const QString &Modo)
{
    // Contexto, Tipo and Modo go unchanged to Responde with the AC table and TLeituraAno::NoModo;
    // Responde's QVariant is returned as is.
    return Responde(TabelaAC(), TLeituraAno::NoModo, Contexto, Tipo, Modo);
}

}  // namespace CamposChave
