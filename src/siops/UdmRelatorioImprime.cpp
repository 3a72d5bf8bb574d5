// The report data module's reports: the unrelated-account checks, the
// statements of the period, the sixth bimester's merges and the print.

#include "siops/UdmRelatorio.h"

#include "frame/BaseDados.h"
#include "frame/BaseDados.ImprimeRelatorio.h"
#include "base/Mensagens.h"
#include "base/funcoes.h"
#include "pcasp/PCASP.h"
#include "platform/db/Field.h"
#include "platform/db/SQLConnection.h"
#include "platform/os/Exceptions.h"
#include "engine/InstrucoesGeracao.h"
#include "engine/ListaCodigosSIOPS.h"
#include "engine/UdmSIOPS.h"
#include "siops/InstrucoesCategorias.h"

namespace {

// Code lists that CarregaLista loads into cdsXMLReceita and cdsXMLDespesa; NomeiaPelaLista and
// NovaLinhaDespesa take each code's dotted form and name from them.
const QString kListaReceita = QStringLiteral("SIOPS_RECEITA_2021.XML");
const QString kListaDespesa = QStringLiteral("SIOPS_DESPESA_2018.XML");

// Dates reach the statements in the engine's own format, whatever the
// machine's date settings.
QString DataSQL(const QDateTime &data)
{
    // The fixed pattern gives a two-digit day, a two-digit month and a four-digit year, separated
    // by dots. Every statement here builds its date literals with it, so the machine's locale
    // cannot change the order.
    return data.date().toString(QStringLiteral("dd.MM.yyyy"));
}

// Reads the named column of the first row of a single-row count statement on the given connection.
// CheckUnrelatedAccounts runs the same text on the current exercise's connection and on the next
// one's.
int ContaNaoRelacionadas(TSQLConnection &conexao, const QString &sql, const QString &campo)
{
    TSQLQuery consulta;
    consulta.setSQLConnection(&conexao);
    consulta.SQL.setText(sql);
    consulta.Open();
    const int total = consulta.FieldByName(campo)->AsInteger();
    consulta.Close();
    return total;
}

}  // namespace

// Returns a non-owning pointer. The object stays owned by dm, so callers must not keep it longer
// than dm holds it.
IPCASP *TdmRelatorio::GetPCASP_OBJ()
{
    return dm->PCASP_OBJ.get();
}

// Loads a list only when the dataset is not open yet, so each file is read once for the life of
// the module. A later call with another file name still returns true and keeps the list already
// loaded. If the load throws, it shows a warning and returns false, and the print methods stop
// before running any statement.
bool TdmRelatorio::CarregaLista(TClientDataSet &lista, const QString &arquivo)
{
    if (lista.Active())
        return true;
    try {
        CarregaListaCodigosSIOPS(lista, arquivo);
    } catch (const Exception &e) {
        // The lists come with the table definitions: a missing one means an
        // outdated table-definition folder, and the report cannot name its codes.
        MENSAGEM(e.Message() + QStringLiteral("\r\r")
                     + QStringLiteral("Atualize a \"Definição das tabelas\"-\"TABDEF\" pelo atualizador automático "
                                      "ou pela internet no site."),
                 mtWarning, {mbOK});
        return false;
    }
    return true;
}

void TdmRelatorio::IMPRIMIR()
{
    // Only the sixth bimester reports the next exercise, so only it needs the next year's
    // database. Its file name is built from ANO_EXERCICIO + 1, so exercise 2023 looks for
    // RERI2024.FDB.
    if (BIMESTRE == QLatin1String("6")) {
        // Tested when printing: the database may have changed since the
        // program started. One that is there but does not open (damaged,
        // locked) is no missing one: a forecast of nothing would be printed.
        EXISTE_BASE_SEGUINTE = TESTA_CONEXAO(
            QStringLiteral("RERI") + QString::number(ANO_EXERCICIO + 1) + QStringLiteral(".FDB"), QStringLiteral("BS"));
        // FalhaBaseExercicio is asked only when the connection test failed. An empty answer counts
        // as a missing base and printing goes on. A non-empty answer is shown and stops the print.
        const QString falha = EXISTE_BASE_SEGUINTE ? QString() : FalhaBaseExercicio(ANO_EXERCICIO + 1);
        if (!falha.isEmpty()) {
            MENSAGEM(falha + QStringLiteral("\rCorrija-a, ou remova-a para imprimir o relatório sem a parte de "
                                            "previsão."),
                     mtWarning, {mbOK});
            return;
        }
    }
    // A missing next base reaches this line only when the failure text was empty. The user is told
    // that the forecast column will stay blank, and the report still prints.
    if (BIMESTRE == QLatin1String("6") && !EXISTE_BASE_SEGUINTE)
        MENSAGEM(QStringLiteral("Base de ") + QString::number(ANO_EXERCICIO + 1)
                     + QStringLiteral(" não encontrada. As informações de previsão ficarão sem preencher."),
                 mtInformation, {mbOK});
    // Any value of relatorio other than "Receita" prints the expense report.
    if (relatorio == QLatin1String("Receita"))
        PrintRevenueReport();
    else
        PrintExpenseReport();
}

// Reads EXISTE_BASE_SEGUINTE as IMPRIMIR last set it, so this must run after IMPRIMIR's test. The
// current exercise is checked first. The next one is checked only in the sixth bimester and only
// when its base is present. The method returns false after a single message, which names the first
// exercise found with unrelated accounts.
bool TdmRelatorio::CheckUnrelatedAccounts(const QString &kind)
{
    const bool receita = kind == QLatin1String("Receita");
    // FILTRO_RECEITA_UF is appended right after AND, so it must be a complete condition. The
    // expense side takes its whole count statement from InstrucaoCategoriasSemRelacionamento and
    // reads its TOT column.
    const QString sql = receita ? QStringLiteral("SELECT   COUNT(*) AS TOT_REC FROM RECDIS R INNER JOIN RECTAB ON "
                                                 "RECTAB.CODRE=R.CODRE WHERE         (R.EXTRA='N') AND "
                                                 "(R.CONTA_SIOPS_2016 IS NULL) AND")
                                      + FILTRO_RECEITA_UF
                                : InstrucaoCategoriasSemRelacionamento();
    const QString campo = receita ? QStringLiteral("TOT_REC") : QStringLiteral("TOT");
    auto mensagem = [&](int ano) {
        MENSAGEM(QStringLiteral("Existem Contas de ") + (receita ? QStringLiteral("Receita") : QStringLiteral("Despesa"))
                     + QStringLiteral(" do Ano ") + QString::number(ano)
                     + QStringLiteral(" sem Relacionamento! Acesse o Menu Relacionamento das Tabelas!"),
                 mtInformation, {mbOK});
    };
    if (ContaNaoRelacionadas(dm->Conexao, sql, campo) > 0) {
        mensagem(ANO_EXERCICIO);
        return false;
    }
    // The same statement text runs on ConexaoSeg, so the next database must have every table and
    // column the statement names.
    if (BIMESTRE == QLatin1String("6") && EXISTE_BASE_SEGUINTE
        && ContaNaoRelacionadas(dm->ConexaoSeg, sql, campo) > 0) {
        mensagem(ANO_EXERCICIO + 1);
        return false;
    }
    return true;
}

// Builds PARAMETRO_FONTE_TOTAL, the source condition that PrintExpenseReport puts in its WHERE
// clause, so this must run before that statement is built. The year in the client's MEXER field
// decides the method. Up to 2021 it uses a fixed list of LIKE patterns; after that it uses the
// PCASP object's group filters.
void TdmRelatorio::BuildFonteStnFilter()
{
    TSQLQuery &cliente = dm->qrCliente;
    // Opened only on demand. An already open query keeps its current row, and MEXER is read from
    // that row.
    if (!cliente.Active())
        cliente.Open();
    const int ano = cliente.FieldByName(QStringLiteral("MEXER"))->AsInteger();
    if (ano <= 2021) {
        // With SIOPS_FONTE = 'S', the source must begin with 1. Otherwise '_' is the SQL
        // one-character wildcard and any first character matches. With 'S', the first term is
        // D.FONTE_STN LIKE '1.001%', and the ten terms are joined by OR inside one pair of
        // parentheses.
        const QString x =
            cliente.FieldByName(QStringLiteral("SIOPS_FONTE"))->AsString() == QLatin1String("S") ? QStringLiteral("1")
                                                                                               : QStringLiteral("_");
        QStringList termos;
        for (const char *grupo : {"001", "211", "212", "213", "214", "215", "220", "230", "240", "290"})
            termos << QStringLiteral("D.FONTE_STN LIKE '") + x + QLatin1Char('.') + QLatin1String(grupo)
                          + QStringLiteral("%'");
        PARAMETRO_FONTE_TOTAL = QLatin1Char('(') + termos.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    } else {
        IPCASP *pcasp = GetPCASP_OBJ();
        // Both filters use the alias D, which is DESDIS in the expense statement. The two results
        // are joined by OR and wrapped in parentheses, so the AND before them in the WHERE clause
        // applies to the whole alternative.
        PARAMETRO_FONTE_TOTAL = QStringLiteral("((") + pcasp->FiltroGrupoFonte(QStringLiteral("D"), QString(), 11, nullptr)
                                + QStringLiteral(") OR ") + QStringLiteral("(")
                                + pcasp->FiltroGrupoFonte(QStringLiteral("D"), QString(), 12, nullptr)
                                + QStringLiteral(")  ") + QStringLiteral(")");
    }
}

namespace {

// Each row's code takes its dotted form and name from the first list code it
// begins; a code the list lacks keeps both empty.
void NomeiaPelaLista(TClientDataSet &dados, const char *campoCodigo, const char *campoFormatado,
                     const char *campoNome, TClientDataSet &lista, QString (*formata)(const QString &))
{
    // The field objects are fetched once, outside the loop, and are used for every record.
    TField *codigo = dados.FieldByName(QLatin1String(campoCodigo));
    TField *formatado = dados.FieldByName(QLatin1String(campoFormatado));
    TField *nome = dados.FieldByName(QLatin1String(campoNome));
    dados.First();
    while (!dados.Eof()) {
        // With loPartialKey, Locate matches a list code that starts with the row's code. Rows with
        // a null code or no match are left untouched and keep the empty strings their statement
        // casts.
        if (!codigo->IsNull() && lista.Locate(QStringLiteral("CODIGO"), codigo->AsString(), loPartialKey)) {
            dados.Edit();
            // The dotted form is built from the list's code, not the row's, through the formatter
            // that the caller passes in.
            formatado->setAsString(formata(lista.FieldByName(QStringLiteral("CODIGO"))->AsString()));
            nome->setAsString(lista.FieldByName(QStringLiteral("DESCRICAO"))->AsString());
            dados.Post();
        }
        dados.Next();
    }
    // Rewinds so that the report, or the merge that follows, starts at the first record.
    dados.First();
}

} // namespace

// The print methods call this explicitly right after cdsReceita.Open, before the data is printed
// or copied into cdsAux.
void TdmRelatorio::cdsReceitaAfterOpen()
{
    NomeiaPelaLista(cdsReceita, "CODRE", "CODRE_FORMATADO", "NOME_RECEITA", cdsXMLReceita,
                    &TdmSIOPS::RETORNA_RECEITA);
}

void TdmRelatorio::cdsDespesaAfterOpen()
{
    NomeiaPelaLista(cdsDespesa, "CATEC", "CATEC_FORMATADO", "NOME_DESPESA_SIOPS", cdsXMLDespesa,
                    &TdmSIOPS::RETORNA_DESPESA);
}

// The order is: check the relationships, load the code list, then build and open the statement.
// Any failing step returns without printing. For bimesters 1 to 5, cdsReceita prints directly. In
// the sixth, its rows go into cdsAux, receive the next exercise's initial forecast and print
// through ppAux.
void TdmRelatorio::PrintRevenueReport()
{
    if (!CheckUnrelatedAccounts(QStringLiteral("Receita")))
        return;
    if (!CarregaLista(cdsXMLReceita, kListaReceita))
        return;
    const bool sexto = BIMESTRE == QLatin1String("6");

    // The amounts are those of the revenue file: the same statement, the
    // same codes (one with only an updated forecast included).
    const QString base = InstrucaoReceita(ANO, DataSQL(dataIni), DataSQL(dataFim), FILTRO_RECEITA_UF);
    cdsReceita.Close();
    // The base statement is wrapped as the derived table Q so that extra columns can be added: the
    // empty name columns and, in the sixth bimester, a null forecast column. The casts give the
    // name columns fixed widths of 30 and 250, which NomeiaPelaLista fills.
    cdsReceita.CommandText =
        QStringLiteral("SELECT Q.CODRE, Q.ORCADA_INICIAL, Q.ORCADA_ATUAL, Q.REALIZADO, Q.DEDUCOES, Q.FUNDEB, ")
        + (sexto ? QStringLiteral("cast(null as DOUBLE PRECISION) as ORCADA_ANO_SEGUINTE, ") : QString())
        + QStringLiteral("cast('' as varchar(30)) as CODRE_FORMATADO, cast('' as varchar(250)) as NOME_RECEITA "
                         "FROM (")
        + base + QStringLiteral(") Q ORDER BY 1");

    if (!sexto) {
        cdsReceita.setIndexFieldNames(QStringLiteral("CODRE"));
        cdsReceita.Open();
        cdsReceitaAfterOpen();
        IMPRIME_RELATORIO(RelReceita);
        return;
    }

    cdsReceitaSEG.Close();
    if (EXISTE_BASE_SEGUINTE) {
        // Grouped per SIOPS code, so each code appears at most once and FindKey below sets its
        // value rather than adding to it. The HAVING clause drops codes whose initial forecast,
        // updated forecast and month amount all sum to zero.
        cdsReceitaSEG.CommandText =
            QStringLiteral("SELECT    R.conta_siops_2016 AS CODRE,    SUM(A.ORCADA_INICIAL) AS \"ORCADA_INICIAL\"  "
                           "FROM RECEITA_NIVEL('")
            + DataSQL(dataIni) + QStringLiteral("','") + DataSQL(dataFim)
            + QStringLiteral("') A  INNER JOIN RECDIS R ON R.FICHA = A.FICHA  WHERE      (R.EXTRA = 'N') AND ")
            + FILTRO_RECEITA_UF
            + QStringLiteral(" GROUP BY R.conta_siops_2016 HAVING (SUM(A.ORCADA_INICIAL) <> 0 or "
                             "SUM(A.ORCADA_ATUAL) <> 0 or (SUM(A.MES) <> 0)) ORDER BY 1");
        cdsReceitaSEG.setIndexFieldNames(QStringLiteral("CODRE"));
        cdsReceitaSEG.Open();
    }
    cdsReceita.setIndexFieldNames(QStringLiteral("CODRE"));
    cdsReceita.Open();
    cdsReceitaAfterOpen();

    // cdsAux is recreated on every sixth-bimester print. Any previous one is destroyed when the
    // pointer is replaced.
    cdsAux = std::make_unique<TClientDataSet>();
    cdsAux->SetData(cdsReceita.Data());
    // Indexed by CODRE for FindKey during the merge. It is reindexed by CODRE_FORMATADO before
    // printing, so the lines come out in dotted-code order.
    cdsAux->setIndexFieldNames(QStringLiteral("CODRE"));
    if (cdsReceitaSEG.Active()) {
        cdsReceitaSEG.First();
        while (!cdsReceitaSEG.Eof()) {
            // A next-year code without a current line is left out.
            if (cdsAux->FindKey({cdsReceitaSEG.FieldByName(QStringLiteral("CODRE"))->AsString()})) {
                cdsAux->Edit();
                cdsAux->FieldByName(QStringLiteral("ORCADA_ANO_SEGUINTE"))
                    ->setAsFloat(cdsReceitaSEG.FieldByName(QStringLiteral("ORCADA_INICIAL"))->AsFloat());
                cdsAux->Post();
            }
            cdsReceitaSEG.Next();
        }
    }
    cdsAux->setIndexFieldNames(QStringLiteral("CODRE_FORMATADO"));
    cdsAux->First();
    // ppAux feeds RelReceitaSexto. It is bound only now and is unbound by TLiberaAux when this
    // scope ends.
    ppAux.setDataSet(cdsAux.get());
    // Declared after the binding, so its destructor runs whenever the method leaves, normally or
    // by an exception from the print, and releases ppAux and cdsAux.
    const TLiberaAux libera{this};
    IMPRIME_RELATORIO(RelReceitaSexto);
}

// Unbinds the pipeline before destroying the dataset, so ppAux is not left pointing at a freed
// dataset.
TdmRelatorio::TLiberaAux::~TLiberaAux()
{
    dm->ppAux.setDataSet(nullptr);
    dm->cdsAux.reset();
}

// Expects cdsAux to exist with the fields of the expense statement. The SIOPS description comes
// from an exact Locate in cdsXMLDespesa and stays empty when the code is absent.
void TdmRelatorio::NovaLinhaDespesa(const QString &catec, const QString &fonte, const QString &nomeFonte,
                                    const QString &subfuncao, const QString &nomeSubfuncao, double restos,
                                    double seguinte)
{
    // A line of its own for a key the exercise's expenses lack. It carries
    // its category, so a later row of the same key finds it.
    QString descricao;
    if (cdsXMLDespesa.Locate(QStringLiteral("CODIGO"), catec))
        descricao = cdsXMLDespesa.FieldByName(QStringLiteral("DESCRICAO"))->AsString();
    cdsAux->Append();
    cdsAux->FieldByName(QStringLiteral("CATEC"))->setAsString(catec);
    cdsAux->FieldByName(QStringLiteral("CATEC_FORMATADO"))->setAsString(TdmSIOPS::RETORNA_DESPESA(catec));
    cdsAux->FieldByName(QStringLiteral("NOME_DESPESA_SIOPS"))->setAsString(descricao);
    cdsAux->FieldByName(QStringLiteral("FONTE_RECURSO_STN"))->setAsString(fonte);
    cdsAux->FieldByName(QStringLiteral("NOME_FONTE_STN"))->setAsString(nomeFonte);
    cdsAux->FieldByName(QStringLiteral("SUBFUNCAO"))->setAsString(subfuncao);
    cdsAux->FieldByName(QStringLiteral("NOME_SUBFUNCAO"))->setAsString(nomeSubfuncao);
    // The exercise's amounts start at zero. Only the unpaid or next-year value passed in carries
    // an amount.
    for (const char *campo : {"PREV_INICIAL", "PREV_ATUAL", "EMPENHADO", "LIQUIDADO", "PAGO"})
        cdsAux->FieldByName(QLatin1String(campo))->setAsFloat(0);
    cdsAux->FieldByName(QStringLiteral("RESTOS"))->setAsFloat(restos);
    cdsAux->FieldByName(QStringLiteral("ORCADA_ANO_SEGUINTE"))->setAsFloat(seguinte);
    cdsAux->Post();
}

// Runs the relationship check, builds the source filter and loads the code list, and any of these
// can stop the print. In the sixth bimester, it merges the unpaid commitments and the next
// exercise's initial budget into cdsAux, which starts from the exercise's lines. It adds a line
// for each key the exercise lacks, then prints cdsAux through ppAux.
void TdmRelatorio::PrintExpenseReport()
{
    if (!CheckUnrelatedAccounts(QStringLiteral("Despesa")))
        return;
    BuildFonteStnFilter();
    if (!CarregaLista(cdsXMLDespesa, kListaDespesa))
        return;
    const bool sexto = BIMESTRE == QLatin1String("6");

    cdsDespesa.Close();
    // Rows are grouped by company, SIOPS code, source and its name, and sub-function and its name.
    // Only function codes starting with 10 and sources that match PARAMETRO_FONTE_TOTAL are read.
    cdsDespesa.CommandText =
        QStringLiteral("SELECT   D.empresa,   C.CONTA_SIOPS_2016 AS \"CATEC\",   D.FONTE_STN as "
                       "\"FONTE_RECURSO_STN\",   ft.nome as NOME_FONTE_STN,   D.SUBFUNCAO,   tbs.nome as "
                       "NOME_SUBFUNCAO,   SUM(A.DOTAC) AS \"PREV_INICIAL\",   (SUM(A.DOTAC)+SUM(A.ALTDO)) AS "
                       "\"PREV_ATUAL\",   SUM(A.EMPATUAL) AS \"EMPENHADO\",   SUM(A.LIQATUAL) AS \"LIQUIDADO\",   "
                       "SUM(A.PAGOATUAL) AS \"PAGO\",  ")
        + (sexto ? QStringLiteral("cast(0 as float) as RESTOS,   cast(0 as float) as ORCADA_ANO_SEGUINTE,  ")
                 : QString())
        + QStringLiteral(" cast('' as varchar(250)) as NOME_DESPESA_SIOPS,   cast('' as varchar(30)) as "
                         "CATEC_FORMATADO from DESPESA_NIVEL('")
        + DataSQL(dataIni) + QStringLiteral("','") + DataSQL(dataFim)
        + QStringLiteral("') AS A INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA INNER JOIN TABCATEC AS C ON C.CATEC = "
                         "A.CATEC left join tabsubfuncao as tbs on tbs.subfuncao = D.subfuncao left join fonte_stn "
                         "ft on D.fonte_stn = ft.fonte_stn WHERE     (D.EXTRA = 'N') AND (D.FUNCAO LIKE '10%') AND ")
        + PARAMETRO_FONTE_TOTAL + QStringLiteral("GROUP BY 1,2,3,4,5,6");

    if (!sexto) {
        // The sort follows the report's groups, source then sub-function, which need each group's
        // rows to sit together.
        cdsDespesa.setIndexFieldNames(QStringLiteral("FONTE_RECURSO_STN;SUBFUNCAO;CATEC"));
        cdsDespesa.Open();
        cdsDespesaAfterOpen();
        IMPRIME_RELATORIO(RelDespesa);
        return;
    }

    // The unpaid commitments and the next exercise's budget are the rows the
    // generation reads for the expense files, named and gathered by what
    // the report tells apart (source, sub-function and SIOPS code).
    cdsRestos.Close();
    // Unpaid amounts are summed per source, names, code and sub-function. COALESCE turns a key
    // with no unprocessed amount into 0 instead of null.
    cdsRestos.CommandText =
        QStringLiteral("SELECT X.FONTE_RECURSO_STN, ft.nome as NOME_FONTE_STN, tbs.nome as NOME_SUBFUNCAO, "
                       "X.CODIGO AS CATEC, X.SUBFUNCAO, CAST(COALESCE(SUM(X.NPROCESSADO),0) AS DOUBLE PRECISION) "
                       "AS \"NPROCESSADO\" FROM (")
        + InstrucaoRestosDespesa()
        + QStringLiteral(") X LEFT JOIN tabsubfuncao as tbs on tbs.subfuncao = X.SUBFUNCAO left join fonte_stn ft "
                         "on X.FONTE_RECURSO_STN = ft.fonte_stn group by 1,2,3,4,5 order by 1");
    cdsRestos.Open();

    cdsDespesaSEG.Close();
    if (EXISTE_BASE_SEGUINTE) {
        TSQLQuery &cliente = dm->qrCliente;
        if (!cliente.Active())
            cliente.Open();
        // The same 2021 threshold on MEXER as in BuildFonteStnFilter decides which source group is
        // left out of the next exercise's budget.
        const QString x = cliente.FieldByName(QStringLiteral("MEXER"))->AsInteger() <= 2021 ? QStringLiteral("212")
                                                                                           : QStringLiteral("622");
        cdsDespesaSEG.CommandText =
            QStringLiteral("SELECT X.EMPRESA, X.CODIGO AS CATEC, ft.nome as NOME_FONTE_STN, tbs.nome as "
                           "NOME_SUBFUNCAO, X.FONTE_RECURSO_STN, X.SUBFUNCAO, SUM(X.PREV_INICIAL) AS PREV_INICIAL "
                           "FROM (")
            + InstrucaoDespesaSeguinte(ANO.toLongLong() + 1)
            + QStringLiteral(") X LEFT JOIN tabsubfuncao as tbs on tbs.subfuncao = X.SUBFUNCAO left join fonte_stn "
                             "ft on X.FONTE_RECURSO_STN = ft.fonte_stn WHERE (X.FONTE_RECURSO_STN not like '_.")
            + x + QStringLiteral("%') GROUP BY 1, 2, 3, 4, 5, 6 ");
        cdsDespesaSEG.Open();
    }

    cdsDespesa.setIndexFieldNames(QStringLiteral("FONTE_RECURSO_STN;SUBFUNCAO;CATEC"));
    cdsDespesa.Open();
    cdsDespesaAfterOpen();
    cdsAux = std::make_unique<TClientDataSet>();
    cdsAux->SetData(cdsDespesa.Data());
    // Declared right after cdsAux is created, so an exception during the merge or the print still
    // unbinds ppAux and frees cdsAux.
    const TLiberaAux libera{this};

    // This is the merge key. The company column is not part of it, so when one key appears under
    // several companies, Locate finds the first of those lines and the amount is added there.
    const QString chave = QStringLiteral("CATEC;FONTE_RECURSO_STN;SUBFUNCAO");
    auto texto = [](TDataSet &ds, const char *campo) { return ds.FieldByName(QLatin1String(campo))->AsString(); };

    cdsRestos.First();
    while (!cdsRestos.Eof()) {
        const QString catec = texto(cdsRestos, "CATEC");
        const QString fonte = texto(cdsRestos, "FONTE_RECURSO_STN");
        const QString subfuncao = texto(cdsRestos, "SUBFUNCAO");
        const double valor = cdsRestos.FieldByName(QStringLiteral("NPROCESSADO"))->AsFloat();
        if (cdsAux->Locate(chave, QVariantList{catec, fonte, subfuncao})) {
            TField *restos = cdsAux->FieldByName(QStringLiteral("RESTOS"));
            cdsAux->Edit();
            // Adds to the amount already there, so several rows of one key accumulate. For
            // example, 10.5 already present plus 4.25 gives 14.75.
            restos->setAsFloat(ARREDONDA(2, restos->AsFloat() + valor));
            cdsAux->Post();
        } else {
            NovaLinhaDespesa(catec, fonte, texto(cdsRestos, "NOME_FONTE_STN"), subfuncao,
                             texto(cdsRestos, "NOME_SUBFUNCAO"), ARREDONDA(2, valor), 0);
        }
        cdsRestos.Next();
    }

    if (cdsDespesaSEG.Active()) {
        cdsDespesaSEG.First();
        while (!cdsDespesaSEG.Eof()) {
            const QString catec = texto(cdsDespesaSEG, "CATEC");
            const QString fonteSeg = texto(cdsDespesaSEG, "FONTE_RECURSO_STN");
            // The next-year source code is trimmed and translated to the current exercise's form
            // so that it can find the exercise's line.
            const QString fonte = TdmSIOPS::RETORNA_FONTE_STN_ANTERIOR(fonteSeg.trimmed());
            const QString subfuncao = texto(cdsDespesaSEG, "SUBFUNCAO");
            const double valor = cdsDespesaSEG.FieldByName(QStringLiteral("PREV_INICIAL"))->AsFloat();
            if (cdsAux->Locate(chave, QVariantList{catec, fonte, subfuncao})) {
                TField *seguinte = cdsAux->FieldByName(QStringLiteral("ORCADA_ANO_SEGUINTE"));
                cdsAux->Edit();
                seguinte->setAsFloat(ARREDONDA(2, seguinte->AsFloat() + valor));
                cdsAux->Post();
            } else {
                // A new line keeps the untranslated next-year source, so it is grouped under that
                // code in the report.
                NovaLinhaDespesa(catec, fonteSeg, texto(cdsDespesaSEG, "NOME_FONTE_STN"), subfuncao,
                                 texto(cdsDespesaSEG, "NOME_SUBFUNCAO"), 0, ARREDONDA(2, valor));
            }
            cdsDespesaSEG.Next();
        }
    }

    // Appended lines sit at the end of the data, so the index is set again to move them into their
    // source and sub-function groups before printing.
    cdsAux->setIndexFieldNames(QStringLiteral("FONTE_RECURSO_STN;SUBFUNCAO;CATEC"));
    cdsAux->First();
    ppAux.setDataSet(cdsAux.get());
    IMPRIME_RELATORIO(RelDespesaSexto);
}
