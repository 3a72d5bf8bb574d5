// The health-expense section of the generation: execution of function 10
// by funding-source group and sub-function, one file per group and
// sub-function with rows, and in the sixth bimester the unprocessed unpaid
// commitments and the next exercise's appropriation.

#include "engine/UdmGeraBimestral.h"
#include "engine/ListaCodigosSIOPS.h"

#include "platform/db/Triplo.h"

#include "base/BaseDados.Rotinas.h"
#include "base/funcoes.h"
#include "platform/os/Exceptions.h"
#include "engine/ArquivoIMPT.h"
#include "engine/InstrucoesGeracao.h"
#include "engine/UdmSIOPS.h"

#include <QFileInfo>

namespace {

// The code list CARREGA_DESPESA loads into cdsXMLDespesa. GERA_ARQUIVO_DESPESA looks up each
// source row's CODIGO in it and copies LINHA, LINHA_NUMERO and TAG from the row found, so a code
// missing from the list never reaches a file.
const QString kListaDespesa = QStringLiteral("SIOPS_DESPESA_2018.XML");

// Links the query, provider and client data set to `conexao` under names built from `nome`, so
// "Despesa" gives sqlDespesa, dspDespesa and cdsDespesa. It leaves the client closed with no
// filter and no sort, so the caller sets CommandText on a clean data set; poAllowCommandText is
// what lets that text reach the query.
void LigaConsulta(TSQLDataSet &sql, TDataSetProvider &dsp, TClientDataSet &cds, const QString &nome,
                  TSQLConnection &conexao)
{
    LigaTriplo(sql, dsp, cds, &conexao, QStringLiteral("sql") + nome, QStringLiteral("dsp") + nome,
               QStringLiteral("cds") + nome);
    dsp.Options = poAllowCommandText;
    cds.Close();
    cds.setFiltered(false);
    cds.setFilter(QString());
    cds.setIndexFieldNames(QString());
}

double Valor(const TClientDataSet &cds, const char *campo)
{
    return cds.FieldByName(QLatin1String(campo))->AsFloat();
}

// Adds `valor` to a field of the current record and rounds the total to two places after each
// addition. The record must already be in edit or insert mode, as registro leaves it, and the
// caller does the Post.
void Soma(TClientDataSet &tabela, const char *campo, double valor)
{
    TField *f = tabela.FieldByName(QLatin1String(campo));
    f->setAsFloat(ARREDONDA(2, f->AsFloat() + valor));
}

// One funding-source group: `tipo` becomes TIPO, the first half of each record's TIPO column, and
// `titulo` starts the names of its eight files. GERA_DESPESAS joins the filter pieces with
// PARAMETRO_FONTE.
struct TGrupoFonte
{
    int tipo;
    const char *titulo;
    // Pieces of the filter; P (the first-character pattern) goes between them.
    QStringList ate2021;
    QStringList desde2022;
};

// Built on the first call. Its order is both the order of the names in NomesArquivos and the order
// in which GERA_DESPESAS writes the files, so a group added here gets its eight names there too.
const QList<TGrupoFonte> &GruposFonte()
{
    static const QList<TGrupoFonte> grupos = {
        {3, "Previsão e Execução das Despesas Orçamentárias_Fonte - Recursos Ordinários_Subfunção ",
         {"(FONTE_RECURSO_STN LIKE '", ".001%') AND (TIPO_MSC = 'N') "},
         {"(FONTE_RECURSO_STN LIKE '", ".500%') AND (COMPFR_STN = 0) "}},
        {4, "Previsão e Execução das Despesas Orçamentárias_Fonte - Impostos_Subfunção - ",
         {"((FONTE_RECURSO_STN LIKE '", ".211%') OR (FONTE_RECURSO_STN LIKE '", ".001%' AND TIPO_MSC = 'SD')) "},
         {"(FONTE_RECURSO_STN LIKE '", ".500%') AND (COMPFR_STN = 1002)  "}},
        {86, "Previsão e Execução das Despesas Orçamentárias_Total_I_Fonte - SUS Federal_Subfunção - ",
         {"(FONTE_RECURSO_STN LIKE '", ".214.0000')"},
         {"(FONTE_RECURSO_STN LIKE '", ".600%' or FONTE_RECURSO_STN LIKE '", ".604%')"}},
        {87, "Previsão e Execução das Despesas Orçamentárias_Total_II_Fonte - SUS Federal_Subfunção - ",
         {"(FONTE_RECURSO_STN LIKE '", ".214.2100')"},
         {"(FONTE_RECURSO_STN LIKE '", ".602%')"}},
        {88, "Previsão e Execução das Despesas Orçamentárias_Total_III_Fonte - SUS Federal_Subfunção - ",
         {"(FONTE_RECURSO_STN LIKE '", ".215.0000')"},
         {"(FONTE_RECURSO_STN LIKE '", ".601%')"}},
        {89, "Previsão e Execução das Despesas Orçamentárias_Total_IV_Fonte - SUS Federal_Subfunção - ",
         {"(FONTE_RECURSO_STN LIKE '", ".215.2100')"},
         {"(FONTE_RECURSO_STN LIKE '", ".603%')"}},
        {6, "Previsão e Execução das Despesas Orçamentárias_Fonte - SUS Estadual_Subfunção - ",
         {"(FONTE_RECURSO_STN LIKE '", ".213%')"},
         {"(FONTE_RECURSO_STN LIKE '", ".621%')"}},
        {7, "Previsão e Execução das Despesas Orçamentárias_Fonte - Convênios_Subfunção - ",
         {"(FONTE_RECURSO_STN LIKE '", ".220%')"},
         {"(FONTE_RECURSO_STN LIKE '", ".631%' OR FONTE_RECURSO_STN LIKE '", ".632%' OR FONTE_RECURSO_STN LIKE '",
          ".633%' )"}},
        {8, "Previsão e Execução das Despesas Orçamentárias_Fonte - Op Créditos_Subfunção - ",
         {"(FONTE_RECURSO_STN LIKE '", ".230%')"},
         {"(FONTE_RECURSO_STN LIKE '", ".634%')"}},
        {9, "Previsão e Execução das Despesas Orçamentárias_Fonte - Royalties_Subfunção - ",
         {"(FONTE_RECURSO_STN LIKE '", ".240%')"},
         {"(FONTE_RECURSO_STN LIKE '", ".635%')"}},
        {10, "Previsão e Execução das Despesas Orçamentárias_Fonte - Outras Fontes_Subfunção - ",
         {"(FONTE_RECURSO_STN LIKE '", ".290%')"},
         {"(FONTE_RECURSO_STN LIKE '", ".659%' or FONTE_RECURSO_STN LIKE '", ".706%') "}},
    };
    return grupos;
}

// `condicao` is appended to the group's filter and so starts with " AND"; `sufixo` ends the file
// name after the group's title.
struct TSubfuncao
{
    const char *condicao;
    const char *sufixo;
};

// The sub-functions of the health expenses; the last gathers every
// sub-function outside the other seven, so that none is left out of the
// delivery (301 to 306 are the only ones of the 3xx family with a file).
const TSubfuncao kSubfuncoes[] = {
    {" AND SUBFUNCAO LIKE '12%' ", "Administrativas"},
    {" AND SUBFUNCAO = '301' ", "301 Atenção Básica"},
    {" AND SUBFUNCAO = '302' ", "302 Assistência Hospitalar Ambulatorial"},
    {" AND SUBFUNCAO = '303' ", "303 Suporte Profilático Terapêutico"},
    {" AND SUBFUNCAO = '304' ", "304 Vigilância sanitária"},
    {" AND SUBFUNCAO = '305' ", "305 Vigilância Epidemiológica"},
    {" AND SUBFUNCAO = '306' ", "306 Alimentação Nutrição"},
    {" AND NOT(SUBFUNCAO LIKE '12%') AND NOT(SUBFUNCAO IN ('301', '302', '303', '304', '305', '306')) ",
     "Informações complementares"},
};

// Does nothing on a closed data set, so a source not opened for this bimester is passed over.
// Otherwise the filter is switched off before the new one is set, so only `filtro` applies, and
// the cursor moves to the first matching row.
void Filtra(TClientDataSet &cds, const QString &filtro)
{
    if (!cds.Active())
        return;
    // The rows never change while the files are written: sorting them once
    // gives the order every filter of the run sees.
    const QString indice = QStringLiteral("CODIGO;SUBFUNCAO");
    if (cds.IndexFieldNames() != indice)
        cds.setIndexFieldNames(indice);
    cds.setFiltered(false);
    cds.setFilter(filtro);
    cds.setFiltered(true);
    cds.First();
}

} // namespace

// Opens the three sources GERA_DESPESAS filters. The period's execution is always opened; in the
// sixth bimester so are the unpaid commitments and, when BaseSeguinte(), the next exercise's
// forecast.
void TdmGeraBimestral::CARREGA_DESPESA()
{
    CarregaListaCodigosSIOPS(cdsXMLDespesa, kListaDespesa);

    LigaConsulta(sqlDespesa, dspDespesa, cdsDespesa, QStringLiteral("Despesa"), Conexao());
    cdsDespesa.CommandText = InstrucaoDespesa(DATA_INICIAL, DATA_FINAL);
    cdsDespesa.Open();

    // Both are linked, and so left closed, in every bimester. Outside the sixth they stay closed,
    // and Filtra and GERA_ARQUIVO_DESPESA skip them.
    LigaConsulta(sqlRestos, dspRestos, cdsRestos, QStringLiteral("Restos"), Conexao());
    LigaConsulta(sqlDespesaSEG, dspDespesaSEG, cdsDespesaSEG, QStringLiteral("DespesaSEG"),
                 SextoBimestre() && BaseSeguinte() ? ConexaoSeg() : Conexao());
    if (SextoBimestre()) {
        // The unprocessed amounts come from the unpaid commitments the run
        // reads once; the data set gets the fields of the section's rows.
        cdsRestos.CommandText = InstrucaoEstruturaRestosDespesa();
        cdsRestos.Open();
        PreencheRestosDespesa(ApagarExercicio(), cdsRestos);

        if (BaseSeguinte()) {
            cdsDespesaSEG.CommandText = InstrucaoDespesaSeguinte(qint64(ANO_EXERCICIO) + 1);
            cdsDespesaSEG.Open();
        }
    }
    Progresso(TBarraProgresso::Parte, -99, true, -99);
}

// Every file name the run can write, 96 in all: the revenue file, then 11 groups times 8
// sub-functions (88 names built as GERA_ARQUIVO_DESPESA builds them), then seven more. An expense
// file with no rows is not written.
QStringList TdmGeraBimestral::NomesArquivos()
{
    QStringList nomes{QStringLiteral("Previsão e Execução das Receitas Orçamentárias.IMPT")};
    for (const TGrupoFonte &grupo : GruposFonte()) {
        for (const TSubfuncao &s : kSubfuncoes)
            nomes << QString::fromUtf8(grupo.titulo) + QString::fromUtf8(s.sufixo) + QStringLiteral(".IMPT");
    }
    nomes << QStringLiteral("Despesa Custeada Restos a Pagar Cancelados.IMPT")
          << QStringLiteral("Despesa Custeada Limite Não Cumprido.IMPT")
          << QStringLiteral("Disponibilidade de Caixa.IMPT")
          << QStringLiteral("Despesa por Fonte de Recursos - Executadas em Consórcios Públicos.IMPT")
          << QStringLiteral("Restos a Pagar Inscritos no Ano e em Exercícios Anteriores - por Exercício de Inscrição.IMPT")
          << QStringLiteral("Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição.IMPT")
          << QStringLiteral("Restos a Pagar CanceladosPrescritos Até o Bimestre - por Exercício de Inscrição.IMPT");
    return nomes;
}

// Writes each group's eight files in turn, with TIPO set before each group. The filter is the
// year's pieces joined with PARAMETRO_FONTE as P, so group 87 from 2022 on gives
// "(FONTE_RECURSO_STN LIKE 'P.602%')".
void TdmGeraBimestral::GERA_DESPESAS()
{
    const bool ate2021 = ANO_EXERCICIO <= 2021;
    const QList<TGrupoFonte> &grupos = GruposFonte();
    for (int g = 0; g < grupos.size(); ++g) {
        const TGrupoFonte &grupo = grupos[g];
        TIPO = grupo.tipo;
        const QStringList &pedacos = ate2021 ? grupo.ate2021 : grupo.desde2022;
        GERA_DESPESA_SUBFUNCAO(pedacos.join(PARAMETRO_FONTE), QString::fromUtf8(grupo.titulo));
        // Steps between groups but not after the last one, so eleven groups give ten steps here.
        if (g + 1 < grupos.size())
            Progresso(TBarraProgresso::Parte, -99, true, -99);
    }
}

// TIPO_COMPLEMENTO runs from 11 to 18 over the eight sub-functions, so group 3's files carry TIPO
// "3_11" (Administrativas) through "3_18". In the sixth bimester the same condition filters every
// open source, so all the sources of one file see one group and one sub-function.
void TdmGeraBimestral::GERA_DESPESA_SUBFUNCAO(const QString &filtro, const QString &titulo)
{
    TIPO_COMPLEMENTO = 11;
    cdsDespesa.setFiltered(false);
    for (const TSubfuncao &s : kSubfuncoes) {
        const QString condicao = filtro + QString::fromUtf8(s.condicao);
        Filtra(cdsDespesa, condicao);
        if (SextoBimestre()) {
            if (BaseSeguinte())
                Filtra(cdsDespesaSEG, condicao);
            Filtra(cdsRestos, condicao);
        }
        GERA_ARQUIVO_DESPESA(titulo, QString::fromUtf8(s.sufixo));
        ++TIPO_COMPLEMENTO;
        cdsDespesa.setFiltered(false);
    }
}

// Builds one record per SIOPS code from the filtered sources. V0 to V4 hold the period's forecasts
// and execution; V5, the unprocessed unpaid amount, and V6, the next exercise's initial forecast,
// are filled only in the sixth bimester.
void TdmGeraBimestral::GERA_ARQUIVO_DESPESA(const QString &titulo, const QString &sufixo)
{
    TClientDataSet &tabela = cdsGeraArquivoDESPESA;
    // Emptied for each file and sorted by CODIGO, so registro's FindKey finds any record already
    // made for the code.
    tabela.EmptyDataSet();
    tabela.setIndexFieldNames(QStringLiteral("CODIGO"));
    const bool sexto = SextoBimestre();
    // Set only by rows of cdsDespesa or cdsRestos; rows from the next exercise alone never get a
    // file written.
    bool gravado = false;
    // For example, "86_13" for group 86 and the third sub-function, 302.
    const QString tipo = QString::number(TIPO) + QLatin1Char('_') + QString::number(TIPO_COMPLEMENTO);

    // The record of code K; every source of a file adds to the one record of
    // its code (SIOPS takes a single line per code).
    auto registro = [&](const QString &K, const TClientDataSet &origem) {
        // A second row that gives the same K reopens the record, so its values add to the first
        // row's.
        if (tabela.FindKey({K})) {
            tabela.Edit();
            return;
        }
        // The line data come from cdsXMLDespesa's current row, where naLista's FindKey has just
        // placed it, so registro is only called after naLista returns true.
        tabela.Append();
        tabela.FieldByName(QStringLiteral("TIPO"))->setAsString(tipo);
        tabela.FieldByName(QStringLiteral("LINHA"))->setAsString(cdsXMLDespesa.FieldByName(QStringLiteral("LINHA"))->AsString());
        tabela.FieldByName(QStringLiteral("LINHA_NUMERO"))
            ->setAsInteger(cdsXMLDespesa.FieldByName(QStringLiteral("LINHA_NUMERO"))->AsInteger());
        tabela.FieldByName(QStringLiteral("TAG"))->setAsString(cdsXMLDespesa.FieldByName(QStringLiteral("TAG"))->AsString());
        tabela.FieldByName(QStringLiteral("CODIGO"))->setAsString(K);
        // Source and sub-function are taken from the row that created the record; later rows with
        // the same code leave them unchanged.
        if (sexto) {
            tabela.FieldByName(QStringLiteral("FONTE_RECURSO_STN"))
                ->setAsString(origem.FieldByName(QStringLiteral("FONTE_RECURSO_STN"))->AsString());
            tabela.FieldByName(QStringLiteral("SUBFUNCAO"))
                ->setAsString(origem.FieldByName(QStringLiteral("SUBFUNCAO"))->AsString());
        }
    };
    // The code-list row of a source row's code, or false when the list lacks it.
    auto naLista = [&](const TClientDataSet &origem, QString &K) {
        const QString codigo = origem.FieldByName(QStringLiteral("CODIGO"))->AsString();
        if (!cdsXMLDespesa.FindKey({codigo}))
            return false;
        // K, not the row's own code, keys the record, so rows whose codes give the same K are
        // summed into one record.
        K = TdmSIOPS::RETORNA_DESPESA(codigo);
        return true;
    };

    if (cdsDespesa.Active() && !cdsDespesa.IsEmpty()) {
        gravado = true;
        for (cdsDespesa.First(); !cdsDespesa.Eof(); cdsDespesa.Next()) {
            QString K;
            if (!naLista(cdsDespesa, K))
                continue;
            registro(K, cdsDespesa);
            Soma(tabela, "V0", Valor(cdsDespesa, "PREV_INICIAL"));
            Soma(tabela, "V1", Valor(cdsDespesa, "PREV_ATUAL"));
            Soma(tabela, "V2", Valor(cdsDespesa, "EMPENHADO"));
            Soma(tabela, "V3", Valor(cdsDespesa, "LIQUIDADO"));
            Soma(tabela, "V4", Valor(cdsDespesa, "PAGO"));
            tabela.Post();
        }
    }

    // Commitment rows also append records for codes the period's execution did not have.
    if (sexto) {
        if (cdsRestos.Active() && !cdsRestos.IsEmpty()) {
            gravado = true;
            for (cdsRestos.First(); !cdsRestos.Eof(); cdsRestos.Next()) {
                QString K;
                if (!naLista(cdsRestos, K))
                    continue;
                registro(K, cdsRestos);
                Soma(tabela, "V5", Valor(cdsRestos, "NPROCESSADO"));
                tabela.Post();
            }
        }
        if (BaseSeguinte() && cdsDespesaSEG.Active() && !cdsDespesaSEG.IsEmpty()) {
            for (cdsDespesaSEG.First(); !cdsDespesaSEG.Eof(); cdsDespesaSEG.Next()) {
                QString K;
                if (!naLista(cdsDespesaSEG, K))
                    continue;
                registro(K, cdsDespesaSEG);
                Soma(tabela, "V6", Valor(cdsDespesaSEG, "PREV_INICIAL"));
                tabela.Post();
            }
        }
    }

    // If nothing was recorded, no file is written and no observer event is sent for this group and
    // sub-function.
    if (!gravado)
        return;
    FObservador->ArquivoIniciado(titulo + sufixo);
    // LayoutDespesaIMPT takes the same sixth-bimester flag that decided whether V5, V6,
    // FONTE_RECURSO_STN and SUBFUNCAO were filled.
    GravaTabela(tabela, LayoutDespesaIMPT(sexto), titulo + sufixo + QStringLiteral(".IMPT"));
    FObservador->ArquivoGravado(titulo + sufixo);
}
