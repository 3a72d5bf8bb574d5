// The revenue section of the generation: forecast, realised revenue,
// deductions and the FUNDEB deduction per SIOPS revenue code, and in the
// sixth bimester the next exercise's forecast.

#include "engine/UdmGeraBimestral.h"
#include "engine/ListaCodigosSIOPS.h"

#include "base/BaseDados.Rotinas.h"
#include "base/funcoes.h"
#include "platform/os/Exceptions.h"
#include "engine/ArquivoIMPT.h"
#include "engine/InstrucoesGeracao.h"
#include "engine/UdmSIOPS.h"

#include <QFileInfo>

namespace {

// The revenue code list loaded into cdsXMLReceita; a posting whose CODRE is not found in it never
// reaches the generated file.
const QString kListaReceita = QStringLiteral("SIOPS_RECEITA_2021.XML");

// Reads a column of the current row as a double; the C string is taken as a Latin-1 column name.
double Valor(const TClientDataSet &cds, const char *campo)
{
    return cds.FieldByName(QLatin1String(campo))->AsFloat();
}

// Adds an amount to a value column; the sum is rounded each time.
void Acumula(TClientDataSet &tabela, const QString &campo, double valor)
{
    // The caller must already have put the record in Append or Edit state, as GERA_ARQUIVO_RECEITA
    // does before each call.
    TField *f = tabela.FieldByName(campo);
    f->setAsFloat(ARREDONDA(2, f->AsFloat() + valor));
}

} // namespace

// Must run before GERA_ARQUIVO_RECEITA, which reads cdsXMLReceita, cdsReceita and cdsReceitaSEG as
// this method leaves them.
void TdmGeraBimestral::CARREGA_RECEITA()
{
    Progresso(TBarraProgresso::Parte, 0, false, 2);

    CarregaListaCodigosSIOPS(cdsXMLReceita, kListaReceita);

    const QString Y = QString::number(ANO_EXERCICIO);
    sqlReceita.setSQLConnection(&Conexao());
    cdsReceita.Close();
    // The index is cleared before the query changes and set to CODRE only after Open.
    cdsReceita.setIndexFieldNames(QString());
    // Deductions of every code in one pass over the postings.
    cdsReceita.CommandText = InstrucaoReceita(Y, DATA_INICIAL, DATA_FINAL, FILTRO_RECEITA_UF);
    cdsReceita.Open();
    cdsReceita.setIndexFieldNames(QStringLiteral("CODRE"));
    cdsReceita.First();
    Progresso(TBarraProgresso::Parte, -99, true, -99);

    // The next-exercise set is closed on every call, so outside the sixth bimester, or without the
    // next database, it stays inactive and the generation skips its second pass.
    cdsReceitaSEG.Close();
    cdsReceitaSEG.setIndexFieldNames(QString());
    if (SextoBimestre() && BaseSeguinte()) {
        sqlReceitaSEG.setSQLConnection(&ConexaoSeg());
        // The next exercise's initial forecast per revenue code, over the same dates and state
        // filter, non-extra records only; a code with nonzero forecast or nonzero month movement
        // is kept.
        cdsReceitaSEG.CommandText =
            QStringLiteral("SELECT    R.conta_siops_2016 AS CODRE,    SUM(A.ORCADA_INICIAL) AS \"ORCADA_INICIAL\"")
            + QStringLiteral("  FROM RECEITA_NIVEL('") + DATA_INICIAL + QStringLiteral("','") + DATA_FINAL
            + QStringLiteral("') A ") + QStringLiteral(" INNER JOIN RECDIS R ON R.FICHA = A.FICHA ")
            + QStringLiteral(" WHERE ") + QStringLiteral("     (R.EXTRA = 'N') AND ") + FILTRO_RECEITA_UF
            + QStringLiteral(" GROUP BY R.conta_siops_2016 ")
            + QStringLiteral("HAVING (SUM(A.ORCADA_INICIAL) <> 0 or (SUM(A.MES) <> 0)) ")
            + QStringLiteral("ORDER BY 1");
        cdsReceitaSEG.Open();
        cdsReceitaSEG.setIndexFieldNames(QStringLiteral("CODRE"));
    }
}

// Several raw codes can give the same dotted code through RETORNA_RECEITA, so amounts for one
// dotted code are summed into one record rather than written twice.
void TdmGeraBimestral::GERA_ARQUIVO_RECEITA()
{
    TClientDataSet &tabela = cdsGeraArquivoRECEITA;
    // Emptied first so a second run does not add onto the last one's sums; the CODIGO index is
    // what FindKey searches.
    tabela.EmptyDataSet();
    tabela.setIndexFieldNames(QStringLiteral("CODIGO"));
    const bool sexto = SextoBimestre();
    const TLayoutIMPT layout = LayoutReceitaIMPT(sexto);

    // A new record with the list row's line, number and tag.
    auto novoRegistro = [&](const QString &codigo) {
        tabela.Append();
        tabela.FieldByName(QStringLiteral("TIPO"))->setAsString(layout.TIPO);
        tabela.FieldByName(QStringLiteral("LINHA"))->setAsString(cdsXMLReceita.FieldByName(QStringLiteral("LINHA"))->AsString());
        tabela.FieldByName(QStringLiteral("LINHA_NUMERO"))
            ->setAsInteger(cdsXMLReceita.FieldByName(QStringLiteral("LINHA_NUMERO"))->AsInteger());
        tabela.FieldByName(QStringLiteral("TAG"))->setAsString(cdsXMLReceita.FieldByName(QStringLiteral("TAG"))->AsString());
        tabela.FieldByName(QStringLiteral("CODIGO"))->setAsString(codigo);
    };

    if (cdsReceita.Active()) {
        for (cdsReceita.First(); !cdsReceita.Eof(); cdsReceita.Next()) {
            const QString codre = cdsReceita.FieldByName(QStringLiteral("CODRE"))->AsString();
            // Besides filtering, FindKey positions cdsXMLReceita on the list row whose LINHA,
            // LINHA_NUMERO and TAG novoRegistro copies, so it must come before novoRegistro.
            if (!cdsXMLReceita.FindKey({codre}))
                continue;
            const QString K = TdmSIOPS::RETORNA_RECEITA(codre);
            // For example, codes "A" and "B" both map to K. The first creates K with its rounded
            // amounts. The second finds K and adds each of its amounts to the stored sum, which is
            // rounded again.
            if (tabela.FindKey({K})) {
                tabela.Edit();
                Acumula(tabela, QStringLiteral("V0"), Valor(cdsReceita, "ORCADA_INICIAL"));
                Acumula(tabela, QStringLiteral("V1"), Valor(cdsReceita, "ORCADA_ATUAL"));
                Acumula(tabela, QStringLiteral("V2"), Valor(cdsReceita, "REALIZADO"));
                Acumula(tabela, QStringLiteral("V3"), Valor(cdsReceita, "DEDUCOES"));
                Acumula(tabela, QStringLiteral("V5"), Valor(cdsReceita, "FUNDEB"));
            } else {
                novoRegistro(K);
                tabela.FieldByName(QStringLiteral("V0"))->setAsFloat(ARREDONDA(2, Valor(cdsReceita, "ORCADA_INICIAL")));
                tabela.FieldByName(QStringLiteral("V1"))->setAsFloat(ARREDONDA(2, Valor(cdsReceita, "ORCADA_ATUAL")));
                tabela.FieldByName(QStringLiteral("V2"))->setAsFloat(ARREDONDA(2, Valor(cdsReceita, "REALIZADO")));
                tabela.FieldByName(QStringLiteral("V3"))->setAsFloat(ARREDONDA(2, Valor(cdsReceita, "DEDUCOES")));
                tabela.FieldByName(QStringLiteral("V5"))->setAsFloat(ARREDONDA(2, Valor(cdsReceita, "FUNDEB")));
            }
            // Posts for both branches: the edited existing record or the new one.
            tabela.Post();
        }
    }

    // Second pass: only V7, the next exercise's initial forecast, is added, over the records built
    // from the current exercise.
    if (sexto && BaseSeguinte() && cdsReceitaSEG.Active()) {
        for (cdsReceitaSEG.First(); !cdsReceitaSEG.Eof(); cdsReceitaSEG.Next()) {
            const QString codre = cdsReceitaSEG.FieldByName(QStringLiteral("CODRE"))->AsString();
            if (!cdsXMLReceita.FindKey({codre}))
                continue;
            const QString K = TdmSIOPS::RETORNA_RECEITA(codre);
            if (tabela.FindKey({K})) {
                tabela.Edit();
            } else {
                // A code budgeted only for the next exercise still reaches
                // SIOPS, with no amounts of the current one.
                novoRegistro(K);
                // V0 to V5 are set to zero so that a code known only from the next exercise
                // carries explicit zero amounts.
                for (const char *v : {"V0", "V1", "V2", "V3", "V5"})
                    tabela.FieldByName(QLatin1String(v))->setAsFloat(0.0);
            }
            Acumula(tabela, QStringLiteral("V7"), Valor(cdsReceitaSEG, "ORCADA_INICIAL"));
            tabela.Post();
        }
    }

    // Writes the accumulated table with the layout chosen for this bimester.
    GravaTabela(tabela, layout, QStringLiteral("Previsão e Execução das Receitas Orçamentárias.IMPT"));
}
