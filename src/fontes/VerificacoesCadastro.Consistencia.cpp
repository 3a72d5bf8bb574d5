// Consistency listing of the entity's accounting database: balances,
// payables, dates outside the exercise, cards and orders that contradict
// each other, and the correction of carried-over extra-budget commitments
// through the previous exercise's database.

#include "fontes/VerificacoesCadastro.h"

#include "fontes/BancoAnterior.h"
#include "base/Intercept.Tclientdataset.h"
#include "base/funcoes_texto.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/os/SysUtils.h"

#include <QLocale>

namespace {

// Reads a column of the current row as text; every name passed in is a plain ASCII literal.
QString texto(TDataSet &d, const char *campo)
{
    return d.FieldByName(QString::fromLatin1(campo))->AsString();
}

// Amounts as the accountant reads them: "1.234,56", "-0,50".
QString valor(TDataSet &d, const char *campo)
{
    // The locale is built once, on first use, and shared by every call; 'f' with precision 2
    // always prints exactly two decimals.
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return brasil.toString(d.FieldByName(QString::fromLatin1(campo))->AsFloat(), 'f', 2);
}

QString seisDigitos(TDataSet &d, const char *campo)
{
    // Zero-pads the number to six digits, so commitment 42 prints as "000042"; longer numbers are
    // not cut.
    return QStringLiteral("%1").arg(d.FieldByName(QString::fromLatin1(campo))->AsLargeInt(), 6, 10, QLatin1Char('0'));
}

// A carriage return, used inside one list entry to spread it over several lines.
const QString CR = QStringLiteral("\r");

}  // namespace

bool TVerificacoesCadastro::ConectaBancoAnterior(const QString &Caminho)
{
    try {
        // The connection is closed before DataBase changes, so the new path is the one that gets
        // opened.
        ConexaoAnt->Close();
        ConexaoAnt->Params.setValue(QStringLiteral("DataBase"), Caminho);
        ConexaoAnt->Open();
        // Right after opening, FDB is passed as trimmed, quoted text to the SET_CONTEXTO procedure
        // under the name '_DB'.
        ConexaoAnt->ExecuteDirect(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', ")
                                  + QuotedStr(QString::number(FDB).trimmed()) + QStringLiteral(");"));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QStringList TVerificacoesCadastro::VERIFICACOES_COM_ERRO()
{
    QStringList lista;
    Qrx->Close();

    // The entity code goes into the statements as a number, never as text.
    const QString empresa = Empresa.isEmpty() ? QString() : QString::number(StrToInt(Empresa));
    // Mexer serves as the exercise year: every date literal below is built as '01.01.'+Y or
    // '31.12.'+Y, for example '31.12.2020'.
    const QString Y = Mexer;
    // E2 and E3 add the entity filter for the two ways DESDIS is referred to below (by name and as
    // alias D); both are empty when no entity was given.
    const QString E2 = empresa.isEmpty() ? QString() : QStringLiteral(" AND DESDIS.EMPRESA=") + empresa;
    const QString E3 = empresa.isEmpty() ? QString() : QStringLiteral(" AND D.EMPRESA = ") + empresa;

    // 1. Negative appropriation balances.
    if (AbreQrx(QStringLiteral("SELECT A.EMPRESA, A.FICHA, A.SATUA FROM DESDIS A WHERE CAST(SATUA AS NUMERIC(14,2))<0 AND "
                               "(A.EXTRA = 'N') ")
                + FiltraDB(QString(), QStringLiteral("AND")))) {
        // The banner is listed both before and after the explanation, and the offending cards
        // follow the closing banner.
        const QString urgente = QStringLiteral("  ********************    URGENTE ***************************");
        lista << urgente
              << QStringLiteral("  As seguintes fichas de despesa estão com SALDOS DE DOTAÇÃO NEGATIVOS!!!")
              << QStringLiteral("  Providencie a correção da dotação através de decretos de suplementação ou com "
                                "anulação de empenhos!!!")
              << QStringLiteral("  Esse erro só ocorre em casos que o banco de dados esta com problemas estruturais e "
                                "com triggers de verificação de saldos desligadas ou com mal funcionamento!!!")
              << QStringLiteral("  O banco deve ser enviado ao suporte técnico ou Representação para correção e "
                                "inspeção para verificar possível correção do problema!!!")
              << QStringLiteral("  Após corrigir os saldos o script 8943 deve ser executado novamente até que o banco "
                                "possa ser enviado para correção !!!")
              << urgente;
        // Each offending card becomes one line, with its balance in Brazilian format.
        PercorreQrx([&](TDataSet &q) {
            lista << QStringLiteral("Ficha n.º ") + texto(q, "FICHA") + QStringLiteral(" --- Entidade: ")
                    + texto(q, "EMPRESA") + QStringLiteral(" --SALDO DE DOTAÇÃO ") + valor(q, "SATUA");
        });
    }

    // 2. Payables that do not add up. The card table has an EMPRESA of its
    // own: the commitment's is meant, and unqualified it is ambiguous.
    if (AbreQrx(QStringLiteral("SELECT PKEMP,A.EMPRESA,NEMPG,SUM(APAGAR) APAGAR,SUM(PROCESSADO) PROCESSADO,SUM(NPROCESSADO) "
                               "NPROCESSADO FROM CALCULA_APAGAR('31.12.")
                + Y
                + QStringLiteral("') A INNER JOIN DESDIS ON DESDIS.FICHA=A.FICHA AND DESDIS.DB=A.DB WHERE (DESDIS.EXTRA = "
                                 "'N' OR (DESDIS.EXTRA = 'S' AND DESDIS.BALCO LIKE '3211%')) ")
                + E2 + FiltraDB(QStringLiteral("DESDIS"), QStringLiteral("AND"))
                + QStringLiteral(" GROUP BY PKEMP,A.EMPRESA,NEMPG HAVING SUM(APAGAR)<0 OR SUM(PROCESSADO)<0 OR "
                                 "SUM(NPROCESSADO) < 0 "))) {
        lista << QStringLiteral("Inconsistência encontrada com o valor a pagar dos seguintes empenhos! Tire a situação do "
                                "empenho e verifique a possível solução!");
        PercorreQrx([&](TDataSet &q) {
            lista << QStringLiteral("EMPENHO:") + texto(q, "NEMPG") + QStringLiteral(" A PAGAR:") + valor(q, "APAGAR")
                    + QStringLiteral(" A PAGAR PROCESSADO:") + valor(q, "PROCESSADO")
                    + QStringLiteral(" A PAGAR NÃO PROCESSADO: ") + valor(q, "NPROCESSADO");
        });
    }

    // These joins are shared by checks 3 and 4: the commitment E and its card D, limited to budget
    // cards or to extra cards whose BALCO starts with 3211. The text ends in WHERE, so E3 and the
    // DB filter follow it with AND.
    const QString juncoes = QStringLiteral("INNER JOIN DESPES E ON E.PKEMP = A.PKEMP AND E.DB=A.DB "
                                           "INNER JOIN DESDIS D ON D.FICHA=A.FICHA AND D.DB=A.DB "
                                           "WHERE (D.EXTRA = 'N' OR (D.EXTRA = 'S' AND D.BALCO LIKE '3211%')) ");

    // 3. Negative processed payables.
    if (AbreQrx(QStringLiteral("select D.EMPRESA,E.NEMPG,A.pkemp,sum(A.vadem),sum(A.vapag),sum(A.valiq),sum(A.valiq)-sum("
                               "A.vapag)PROCESSADO from calcula_situacao('31.12.")
                + Y + QStringLiteral("') A ") + juncoes + E3 + FiltraDB(QStringLiteral("D"), QStringLiteral("AND"))
                + QStringLiteral(" group by A.pkemp,D.EMPRESA,E.NEMPG having (cast(sum(A.valiq)-sum(A.vapag) as "
                                 "numeric(14,2))<0)"))) {
        lista << QStringLiteral("Inconsistência encontrada com o valor a pagar processado dos seguintes empenhos! Tire a "
                                "situação do empenho e verifique a possível solução!");
        PercorreQrx([&](TDataSet &q) {
            lista << QStringLiteral("ENTIDADE:") + texto(q, "EMPRESA") + QStringLiteral("->   EMPENHO:")
                    + texto(q, "NEMPG") + QStringLiteral("     VALOR A PAGAR PROCESSADO ESTÁ NEGATIVO:")
                    + valor(q, "PROCESSADO");
        });
    }

    // 4. Liquidated above committed.
    if (AbreQrx(QStringLiteral("select D.EMPRESA,E.NEMPG, E.TPEM,A.pkemp,SUM(A.VADEM) AS EMPENHADO, "
                               "sum(A.vadem),sum(A.vapag),sum(A.valiq), SUM(A.VALIQ) AS LIQUIDADO,sum(A.valiq)-sum(A.vapag)"
                               "PROCESSADO from calcula_situacao('31.12.")
                + Y + QStringLiteral("') A ") + juncoes + E3 + QStringLiteral(" ")
                + FiltraDB(QStringLiteral("D"), QStringLiteral("AND"))
                + QStringLiteral("group by A.pkemp,E.TPEM,D.EMPRESA,E.NEMPG having (cast(sum(A.vadem)-sum(A.valiq) as "
                                 "numeric(14,2))<0) ORDER BY D.EMPRESA, E.NEMPG, E.TPEM"))) {
        lista << QStringLiteral("Inconsistência encontrada com o valor Liquidado maior que o empenhado dos seguintes "
                                "empenhos! Tire a situação do empenho e verifique a possível solução!");
        PercorreQrx([&](TDataSet &q) {
            // Each commitment is a single entry spread over several lines with CR and ends in two
            // of them as a gap; NEMPG is padded to six digits and followed by its type.
            lista << QStringLiteral("ENTIDADE:") + texto(q, "EMPRESA") + QStringLiteral("->   EMPENHO:")
                    + seisDigitos(q, "NEMPG") + QStringLiteral("/") + texto(q, "TPEM") + CR
                    + QStringLiteral("     EMPENHADO:") + valor(q, "EMPENHADO") + CR + QStringLiteral("     LIQUIDADO:")
                    + valor(q, "LIQUIDADO") + CR + CR;
        });
    }

    // 5. Revenue entries outside the exercise.
    {
        // The filter is computed first because it decides whether the date test needs parentheses.
        const QString filtro = FiltraDB(QString(), QStringLiteral("AND"));
        QString datas = QStringLiteral("DTLAN<'01.01.") + Y + QStringLiteral("' OR DTLAN>'31.12.") + Y
            + QStringLiteral("'");
        // AND binds tighter than OR, so without the parentheses the filter would limit only the
        // second date test; with an empty filter they are left out.
        if (!filtro.isEmpty())
            datas = QLatin1Char('(') + datas + QLatin1Char(')');
        if (AbreQrx(QStringLiteral("SELECT NLANC,FICHA,DTLAN FROM RECEIT WHERE ") + datas + QStringLiteral(" ") + filtro))
            PercorreQrx([&](TDataSet &q) {
                lista << QStringLiteral("Receita Numero ") + texto(q, "NLANC") + QStringLiteral(" no dia ")
                        + texto(q, "DTLAN")
                        + QStringLiteral("! Não podem haver receitas efetuadas fora do exercício! Altere a data ou zere "
                                         "a receita!");
            });
    }

    // 6. Commitments outside the exercise.
    if (AbreQrx(QStringLiteral("SELECT DESPES.NEMPG,despes.TPEM,despes.DATAE,despes.VADEM FROM DESPES INNER JOIN DESDIS ON "
                               "DESDIS.FICHA=DESPES.FICHA AND DESDIS.DB=DESPES.DB WHERE EXTRA='N' AND (DATAE<'01.01.")
                + Y + QStringLiteral("' OR DATAE>'31.12.") + Y + QStringLiteral("') ")
                + FiltraDB(QStringLiteral("DESDIS"), QStringLiteral("AND")))) {
        // A blank entry before the heading and another after the rows set this finding apart from
        // its neighbours.
        lista << QString() << QStringLiteral("ERRO:EXISTEM EMPENHOS COM DATA FORA DO EXERCÍCIO!")
              << QStringLiteral("SOLUÇÃO: Altere a data dos empenhos abaixo para o data correta ou zere o valor do "
                                "empenho!");
        PercorreQrx([&](TDataSet &q) {
            lista << QStringLiteral("Empenho Numero ") + texto(q, "NEMPG") + QStringLiteral("-") + texto(q, "TPEM")
                    + QStringLiteral(" no valor de ") + valor(q, "VADEM") + QStringLiteral(" !");
        });
        lista << QString();
    }

    // 7. The findings above are set apart from those below.
    if (!lista.isEmpty())
        lista << QString() << QString() << QString();

    // 8. Budget cards with extra-budget commitments.
    if (AbreQrx(QStringLiteral("select a.*, b.empresa from despes a inner join desdis b on b.ficha = a.ficha and b.db=a.db "
                               "where b.extra ='N' and a.tpem = 'EX' ")
                + FiltraDB(QStringLiteral("b"), QStringLiteral("AND")) + QStringLiteral("order by b.ficha, a.nempg"))) {
        lista << QStringLiteral("Os seguintes empenhos estão classificadas com fichas Orçamentárias e com o Tipo do "
                                "Empenho Extra-Orçamentário!!! ")
              << QStringLiteral("Entre na tela de empenho e efetue a alteração ou reincorpore!!! ");
        PercorreQrx([&](TDataSet &q) {
            lista << QStringLiteral("Empenho n.º ") + texto(q, "NEMPG") + QStringLiteral(" - Entidade: ")
                    + texto(q, "EMPRESA");
        });
    }

    // 9. Paid payment orders without commitments.
    if (AbreQrx(QStringLiteral("select a.* from ordpag a where a.comp = 'S' ")
                + FiltraDB(QStringLiteral("a"), QStringLiteral("AND"))
                + QStringLiteral("and not exists (select b.ordpg from subord b where b.ordpg = a.ordpg and b.db=a.db)"))) {
        lista << QStringLiteral("As seguintes Ordens de Pagamento estão pagas e não constam os empenhos!!! ")
              << QStringLiteral("Entre na Ordem de Pagamento (tecla F10) e efetue a correção!!! ");
        PercorreQrx([&](TDataSet &q) {
            lista << QStringLiteral("Ordem de Pagamento n.º ") + texto(q, "ORDPGSEQ") + QStringLiteral(" - Entidade: ")
                    + texto(q, "EMPRESA");
        });
    }

    // 10. Revenue variation control of the accounting and the budget cards.
    if (PCASP == QLatin1String("S")
        && AbreQrx(QStringLiteral("SELECT A.FICHA, B.CODRE, C.NOMRE, a.empresa FROM RECDIS A INNER JOIN RECORC B ON B.FICHA "
                                  "= A.FICHA and  B.DB=A.DB INNER JOIN RECTAB C ON C.CODRE = A.CODRE AND C.DB=A.DB WHERE "
                                  "COALESCE(A.CONTR_VARIACAO,'0') <> COALESCE(B.CONTR_VARIACAO,'0') ")
                   + FiltraDB(QStringLiteral("A"), QStringLiteral("AND")))) {
        // Runs only when PCASP is "S". It compares CONTR_VARIACAO on each accounting revenue card
        // with its budget card, treating NULL as '0' on both sides.
        lista << QStringLiteral("As seguintes Fichas de Receita estão com o Controle de Variação divergente do Orçamento "
                                "com o Ravezo!!! ");
        PercorreQrx([&](TDataSet &q) {
            lista << QStringLiteral("Ficha n.º ") + texto(q, "FICHA") + QStringLiteral("-") + texto(q, "CODRE")
                    + QStringLiteral(" --- Entidade: ") + texto(q, "EMPRESA");
        });
    }

    // 11. Expense categories AUDESP refuses since 2020.
    if (UF == QLatin1String("SP") && Mexer == QLatin1String("2020")
        && AbreQrx(QStringLiteral("SELECT A.NEMPG, A.FICHA, A.CATEC FROM DESPES A INNER JOIN TABCATEC B ON B.CATEGORIA = "
                                  "A.CATEGORIA AND B.GRUPO = A.GRUPO AND B.MODALIDADE = A.MODALIDADE AND B.ELEMENTO = "
                                  "A.ELEMENTO AND B.DESDOBRO = A.DESDOBRO AND A.DB=B.DB INNER JOIN DESDIS C ON C.FICHA = "
                                  "A.FICHA AND C.DB=A.DB WHERE COALESCE(B.EXCLUIDO,'N') = 'S' ")
                   + IIF(!empresa.isEmpty(), QStringLiteral(" AND C.EMPRESA = ") + empresa, QString())
                   + FiltraDB(QStringLiteral("A"), QStringLiteral("AND")) + QStringLiteral(" ORDER BY A.NEMPG "))) {
        // Runs only when UF is SP and Mexer is exactly "2020". A commitment is listed when its
        // classification's TABCATEC row has EXCLUIDO 'S', and the entity is filtered through its
        // card C.
        lista << QStringLiteral("Os Empenhos abaixo estão com Categoria Econômica inválida para o AUDESP!!! ");
        PercorreQrx([&](TDataSet &q) {
            lista << QStringLiteral("Empenho n.º ") + texto(q, "NEMPG") + QStringLiteral("- Ficha: ") + texto(q, "FICHA")
                    + QStringLiteral(" --- Categoria: ") + texto(q, "CATEC");
        });
    }

    // 12. Carried-over extra-budget commitments still on last year's cards.
    if (Ano() >= 2012) {
        // The flag may have changed since the object was created: another
        // pass of this object, or of another session.
        AbreQrx(QStringLiteral("select CORR_EXTRA from cadcli ") + FiltraDB(QString(), QStringLiteral("WHERE")));
        // An empty cadcli result leaves CORR_EXTRA empty, and empty counts as not yet corrected.
        CORR_EXTRA = Qrx->IsEmpty() ? QString() : texto(*Qrx, "CORR_EXTRA");
        // Qrx is closed before the correction, which reuses it for its own updates.
        Qrx->Close();
        // 'V' marks a pass under way and 'C' a finished correction; either one skips the pass, and
        // any other value, empty included, runs it.
        if (CORR_EXTRA != QLatin1String("C") && CORR_EXTRA != QLatin1String("V"))
            CorrigeFichasExtrasAnteriores(lista);
    }

    // 13. RR: source fields that differ between the accounting and the budget cards.
    if (UF == QLatin1String("RR") && Ano() >= 2018) {
        // Each column gets one difference flag and one condition, and a row is returned when any
        // of the columns differs.
        static const char *const colunas[] = {"foninduso", "foncodigo", "fongrupo", "fonro", "vingrupo", "vincodigo"};
        auto selecao = [](const char *tipo, const char *contabil, const char *orcamento) {
            QStringList flags, condicoes;
            for (const char *c : colunas) {
                const QString col = QString::fromLatin1(c);
                flags << QStringLiteral("CASE WHEN a.%1 <> b.%1 THEN 'S' ELSE 'N' END AS %1_Diferente").arg(col);
                condicoes << QStringLiteral("a.%1 <> b.%1").arg(col);
            }
            // For RECEITA this yields: SELECT 'RECEITA' AS tipo, a.ficha, CASE WHEN a.foninduso <>
            // b.foninduso THEN 'S' ELSE 'N' END AS foninduso_Diferente, ... FROM RECDIS a INNER
            // JOIN RECORC b ON b.ficha = a.ficha WHERE a.foninduso <> b.foninduso OR ...
            return QStringLiteral("SELECT '%1' AS tipo, a.ficha, %2 FROM %3 a INNER JOIN %4 b ON b.ficha = a.ficha "
                                  "WHERE %5")
                .arg(QString::fromLatin1(tipo), flags.join(QStringLiteral(", ")), QString::fromLatin1(contabil),
                     QString::fromLatin1(orcamento), condicoes.join(QStringLiteral(" OR ")));
        };
        CDSAUX->Close();
        // The EXTRA_ANT index left by the correction above is cleared, so the rows keep the
        // union's ORDER BY 1, 2 order: by type, then by card.
        CDSAUX->setIndexFieldNames(QString());
        CDSAUX->CommandText = selecao("RECEITA", "RECDIS", "RECORC") + QStringLiteral(" UNION ALL ")
            + selecao("DESPESA", "DESDIS", "DESORC") + QStringLiteral(" ORDER BY 1, 2");
        CDSAUX->Open();

        struct Diferenca
        {
            const char *coluna;
            const char *termo;
            const char *resto;
        };
        // Each row holds a flag column, its term and the rest of the text, in the order they are
        // written into the entry. Only the last rest ends with a period; the others end with a
        // comma.
        static const Diferenca diferencas[] = {
            {"foninduso_Diferente", "Identificador de Uso", " da Fonte de Recurso (IDUSO),"},
            {"foncodigo_Diferente", "Código", " da Fonte de Recurso,"},
            {"fongrupo_Diferente", "Grupo", " da Fonte de Recurso,"},
            {"fonro_Diferente", "Detalhamento", " da Fonte de Recurso (FONRO),"},
            {"vingrupo_Diferente", "Grupo", " do Código de Aplicação,"},
            {"vincodigo_Diferente", "Código", " do Código de Aplicação."},
        };
        const struct
        {
            const char *filtro;
            const char *titulo;
        } grupos[] = {
            {"tipo = 'DESPESA' ", "As seguintes Fichas da Despesa estão com informações divergentes no módulo ravezo e "
                                  "no módulo orçamento:"},
            {"tipo = 'RECEITA' ", "As seguintes Fichas da Receita estão com informações divergentes no módulo ravezo e "
                                  "no módulo orçamento:"},
        };
        // Expense cards are listed before revenue cards, and each group is filtered in memory from
        // the single result set.
        for (const auto &g : grupos) {
            // Filtering is switched off while the filter text changes and back on to apply it;
            // First then moves to the group's first row.
            CDSAUX->setFiltered(false);
            CDSAUX->setFilter(QString::fromLatin1(g.filtro));
            CDSAUX->setFiltered(true);
            CDSAUX->First();
            // A group without differences adds neither a title nor a blank line.
            if (CDSAUX->Eof())
                continue;
            // A blank entry separates this title from whatever was listed before it.
            if (!lista.isEmpty())
                lista << QString();
            lista << QString::fromUtf8(g.titulo);
            for (; !CDSAUX->Eof(); CDSAUX->Next()) {
                QString entrada = QStringLiteral("Ficha ") + texto(*CDSAUX, "FICHA") + QStringLiteral(":");
                // Spaces are removed from each flag before it is compared with "S".
                for (const Diferenca &d : diferencas)
                    if (texto(*CDSAUX, d.coluna).remove(QLatin1Char(' ')) == QLatin1String("S"))
                        entrada += QStringLiteral(" \"") + QString::fromUtf8(d.termo) + QLatin1Char('"')
                            + QString::fromUtf8(d.resto);
                // The last term written ends with a comma unless it was the application code, and
                // that comma becomes a period. If only fonro differs on card 12, the entry reads:
                // Ficha 12: "Detalhamento" da Fonte de Recurso (FONRO).
                if (entrada.endsWith(QLatin1Char(',')))
                    entrada[entrada.size() - 1] = QLatin1Char('.');
                lista << entrada;
            }
        }
        // The filter is dropped so that later users of CDSAUX see all rows.
        CDSAUX->setFiltered(false);
        CDSAUX->setFilter(QString());
    }

    return lista;
}

void TVerificacoesCadastro::CorrigeFichasExtrasAnteriores(QStringList &lista)
{
    const QString entradaErro = QStringLiteral("*** ERRO ao efetuar a conferência dos empenhos extras ***");
    QStringList falhas;
    // This undo runs on failure and when nothing changed. It cancels a pending edit, rolls back a
    // transaction this method opened, and clears the mark in cadcli and in CORR_EXTRA, so the next
    // listing runs the correction again.
    auto desfaz = [&]() {
        if (CDSVERIFICA->State() == dsEdit || CDSVERIFICA->State() == dsInsert)
            CDSVERIFICA->Cancel();
        if (TD)
            Conexao->RollbackIncompleteFreeAndNil(TD);
        // The mark is cleared explicitly because no rollback happens when TD is null, that is,
        // when the transaction belongs to a caller.
        Conexao->ExecuteDirect(QStringLiteral("update cadcli set corr_extra = NULL ")
                               + FiltraDB(QString(), QStringLiteral("WHERE")));
        CORR_EXTRA.clear();
    };
    // Closes the four datasets and the connection to the previous exercise; it is not called after
    // a successful correction.
    auto fecha = [this]() {
        Qrx->Close();
        CDSAUX->Close();
        CDSANT->Close();
        CDSVERIFICA->Close();
        ConexaoAnt->Close();
    };

    try {
        // The previous database's path is built from the current connection's DataBase, from Mexer
        // and from the previous year: Ano() 2021 passes "2020".
        const QString caminho = CaminhoBancoAnterior(Conexao->Params.Values(QStringLiteral("DataBase")), Mexer,
                                                     QString::number(Ano() - 1));
        // Without that database nothing is checked, marked or listed.
        if (!ConectaBancoAnterior(caminho))
            return;

        // The mark of a pass in progress belongs to the pass: a failure
        // takes it back with the corrections.
        if (!Conexao->InTransaction())
            TD = Conexao->BeginTransaction();
        Qrx->Close();
        // 'V' is written to cadcli and to CORR_EXTRA before any change, and check 12 skips the
        // correction while it is set.
        Qrx->SQL.setText(QStringLiteral("update cadcli set corr_extra = 'V' ") + FiltraDB(QString(), QStringLiteral("WHERE")));
        Qrx->ExecSQL();
        CORR_EXTRA = QStringLiteral("V");

        CDSVERIFICA->Close();
        // Lists the commitments that carry a PKEMPE; each PKEMPE is looked up as a PKEMP in
        // CDSANT.
        CDSVERIFICA->CommandText = QStringLiteral("SELECT PKEMP, PKEMPE, FICHA FROM DESPES WHERE PKEMPE IS NOT NULL ")
            + FiltraDB(QString(), QStringLiteral("AND"));
        CDSVERIFICA->Open();

        CDSANT->Close();
        // Selects extra-budget commitments that still owe something: vadem is above zero and vadem
        // minus the sum of paid and annulled is not zero. BALCO 3237 and 3211 are excluded, and
        // the extra code is aliased as FICHA. The PKEMP index serves FindKey.
        CDSANT->CommandText =
            QStringLiteral("select a.pkemp, a.nempg, a.tpem, c.extra as ficha from despes a inner join desdis b on "
                           "b.ficha = a.ficha and b.db=a.db inner join extra c on c.extra = b.ficha_extra and "
                           "c.empresa=b.empresa and c.db=b.db where b.extra = 'S' and substring(b.balco from 1 for 4) "
                           "not in ('3237', '3211') and a.vadem > 0 and cast(a.vadem as numeric(14,2)) - (cast(a.vapag "
                           "as numeric(14,2)) + cast(a.anula as numeric(14,2))) <> 0 ")
            + FiltraDB(QStringLiteral("b"), QStringLiteral("AND")) + QStringLiteral("order by a.pkemp ");
        CDSANT->Open();
        CDSANT->setIndexFieldNames(QStringLiteral("PKEMP"));

        CDSAUX->Close();
        // Pairs each card with the extra_ant of its extra, indexed by EXTRA_ANT, so an extra code
        // from CDSANT finds the card that now carries it.
        CDSAUX->CommandText = QStringLiteral("select a.ficha, b.extra_ant from desdis a inner join extra b on b.extra = "
                                             "a.ficha_extra and b.empresa=a.empresa and a.db=b.db ")
            + FiltraDB(QStringLiteral("a"), QStringLiteral("where"));
        CDSAUX->Open();
        CDSAUX->setIndexFieldNames(QStringLiteral("EXTRA_ANT"));

        // Failed records are collected and skipped so ApplyUpdates can carry on. The handler
        // captures falhas by reference, so it is reset to nullptr after the loop and in the catch,
        // before falhas goes out of scope.
        CDSVERIFICA->OnReconcileError = [&falhas](TClientDataSet &, EReconcileError &e, TUpdateKind,
                                                  TReconcileAction &acao) {
            falhas << e.Message();
            acao = raSkip;
        };
        int erros = 0;
        bool alterou = false;
        // For each commitment the chain runs PKEMPE, then the CDSANT row, then its extra code,
        // then the CDSAUX card with that EXTRA_ANT. A commitment on card 10 whose chain ends at
        // card 57 is moved to 57; one already on 57, or with a missing link, is left alone.
        for (CDSVERIFICA->First(); !CDSVERIFICA->Eof(); CDSVERIFICA->Next()) {
            if (!CDSANT->FindKey({CDSVERIFICA->FieldByName(QStringLiteral("PKEMPE"))->Value()}))
                continue;
            if (!CDSAUX->FindKey({CDSANT->FieldByName(QStringLiteral("FICHA"))->Value()}))
                continue;
            const int ficha = CDSAUX->FieldByName(QStringLiteral("FICHA"))->AsInteger();
            if (ficha == CDSVERIFICA->FieldByName(QStringLiteral("FICHA"))->AsInteger())
                continue;
            CDSVERIFICA->Edit();
            CDSVERIFICA->FieldByName(QStringLiteral("FICHA"))->setAsInteger(ficha);
            CDSVERIFICA->Post();
            // Each change is applied right away; ApplyUpdates(-1) returns the number of failed
            // records, which is summed into erros.
            erros += CDSVERIFICA->ApplyUpdates(-1);
            alterou = true;
        }
        CDSVERIFICA->OnReconcileError = nullptr;

        // When nothing was moved, the mark is undone and the correction runs again on the next
        // listing.
        if (!alterou) {
            desfaz();
            fecha();
        } else if (erros == 0) {
            // When every change applied, the mark becomes 'C' in the same transaction, which is
            // committed if this method opened it; check 12 then skips the correction.
            Qrx->Close();
            Qrx->SQL.setText(QStringLiteral("update cadcli set corr_extra = 'C' ")
                             + FiltraDB(QString(), QStringLiteral("WHERE")));
            Qrx->ExecSQL();
            if (TD)
                Conexao->CommitFreeAndNil(TD);
            CORR_EXTRA = QStringLiteral("C");
        } else {
            // Half a correction is none: everything goes back and the next
            // listing tries again.
            desfaz();
            fecha();
            // The error heading is followed by every reconcile message collected during the loop.
            lista << entradaErro << falhas;
        }
    } catch (const std::exception &) {
        // The handler is removed first so it cannot outlive falhas.
        CDSVERIFICA->OnReconcileError = nullptr;
        // A failing undo is swallowed so the error entry is still added; the caught exception's
        // own text is not listed.
        try {
            desfaz();
        } catch (const std::exception &) {
        }
        lista << entradaErro;
    }
}
