// Funding-source and application-code fields of the revenue, expense and
// extra-budget cards and of the bank-account details: completion of empty
// extra-card fields from the cards linked to them, and the listing of the
// cards whose fields are empty, invalid for the state, or differ from
// their extra-budget card.

#include "fontes/VerificacoesCadastro.h"

#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/os/SysUtils.h"

#include <functional>

namespace {

// Reads the named field of the current row of d as text.
QString texto(TDataSet &d, const QString &campo)
{
    return d.FieldByName(campo)->AsString();
}

// Line separator appended after each advice and each listed card with a difference.
const QString CRLF = QStringLiteral("\r\n");

}  // namespace

// For each of seven fields, runs one query over the expense card (DESDIS, A), its extra card
// (EXTRA, B) and the table named like the field (C). It reads only the first row. The advice is
// picked in order: empty on the card, empty on the extra card, missing from the table, then
// different values. Returns an empty string when no field needs advice.
QString TVerificacoesCadastro::DescreveDivergenciasFicha(const QString &Ficha, const QString &FichaExtra)
{
    QString resultado;
    for (const char *nome : {"VINGRUPO", "VINCODIGO", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONTE_STN", "FONRO"}) {
        const QString campo = QString::fromLatin1(nome);
        // VINGRUPO uses INNER JOIN and no DISTINCT; the other fields use LEFT JOIN with DISTINCT.
        // For VINGRUPO, a missing extra card or table row yields no row, so that field is skipped
        // rather than advised.
        const bool grupo = campo == QLatin1String("VINGRUPO");
        const QString juncao = grupo ? QStringLiteral("INNER JOIN") : QStringLiteral("LEFT JOIN");
        // VINCODIGO is looked up by its group and code together; any other field by itself. For
        // example, FONGRUPO joins table FONGRUPO on C.FONGRUPO = A.FONGRUPO.
        const QString tabela = campo == QLatin1String("VINCODIGO")
            ? QStringLiteral("C.VINGRUPO = A.VINGRUPO AND C.VINCODIGO = A.VINCODIGO")
            : QStringLiteral("C.%1 = A.%1").arg(campo);
        QAUX->Close();
        // %2 is both the column and the table name. For FONRO this gives "SELECT DISTINCT A.FONRO
        // AS A, B.FONRO AS B, C.FONRO AS C FROM DESDIS A LEFT JOIN EXTRA B ON ... LEFT JOIN FONRO
        // C ON C.FONRO = A.FONRO AND C.DB = A.DB WHERE (A.FICHA = '...' OR B.EXTRA = '...')" plus
        // the database filter.
        QAUX->setCommandText(QStringLiteral("SELECT %1 A.%2 AS A, B.%2 AS B, C.%2 AS C FROM DESDIS A %3 EXTRA B ON "
                                            "B.EMPRESA = A.EMPRESA AND B.EXTRA = A.FICHA_EXTRA AND B.DB = A.DB %3 %2 C "
                                            "ON %4 AND C.DB = A.DB WHERE (A.FICHA = ")
                                 .arg(grupo ? QString() : QStringLiteral("DISTINCT"), campo, juncao, tabela)
                             + QuotedStr(Ficha) + QStringLiteral(" OR B.EXTRA = ") + QuotedStr(FichaExtra)
                             + QStringLiteral(")") + FiltraDB(QStringLiteral("A"), QStringLiteral("AND")));
        QAUX->Open();
        if (QAUX->IsEmpty()) {
            QAUX->Close();
            continue;
        }
        // The three values are copied before Close, since the fields cannot be read afterwards.
        const QString a = texto(*QAUX, QStringLiteral("A"));
        const QString b = texto(*QAUX, QStringLiteral("B"));
        const QString c = texto(*QAUX, QStringLiteral("C"));
        QAUX->Close();

        QString conselho;
        if (a.isEmpty())
            conselho = QStringLiteral("Informe o ") + campo
                + QStringLiteral(" nos dados da Ficha, em: menu Despesa -> 5 - Fichas de Despesa -> 1 - Manutenção de "
                                 "Ficha ");
        else if (b.isEmpty())
            conselho = QStringLiteral("Informe o ") + campo
                + QStringLiteral(" nos dados da Ficha Extra, em: menu Despesa -> 5 - Fichas de Despesa -> 3 - Ficha "
                                 "Extra - Manutenção");
        else if (c.isEmpty())
            conselho = QStringLiteral("O ") + campo
                + QStringLiteral(" informado nas Ficha não existe em: menu Cadastros Auxiliares -> 6 - Vínculos (Código "
                                 "de Aplicação)");
        else if (a != b)
            conselho = QStringLiteral("Verrifique, os dados do ") + campo
                + QStringLiteral(" da Ficha e da Ficha Extra, os mesmo estão em desacordo. ") + campo
                + QStringLiteral(" Ficha: ") + a + QStringLiteral(", Ficha Extra: ") + b;
        // All three values are present and the card matches its extra card, so there is nothing to
        // advise.
        if (conselho.isEmpty())
            continue;
        // The heading with the card number is written only once, before the first advice.
        if (resultado.isEmpty())
            resultado = QStringLiteral("Solução Ficha Desp. n° ") + Ficha + QStringLiteral(" - ");
        resultado += conselho + CRLF;
    }
    return resultado;
}

// Builds the report lines: a title per problem followed by one line per card or account found.
// Steps 1 and 3 also write corrections to EXTRA and to the card tables before the listings that
// follow read them.
QStringList TVerificacoesCadastro::VERIFICACOES_DESCON_DETALHE()
{
    QStringList lista;
    // Database filter on alias A, appended to most of the queries below.
    const QString F = FiltraDB(QStringLiteral("A"), QStringLiteral("AND"));

    // One correction step is one transaction: it stands whole or not at all.
    auto corrige = [this](const std::function<void()> &passo) {
        // Commits when the step finishes. On any exception it rolls back and rethrows, so the
        // exception leaves VERIFICACOES_DESCON_DETALHE.
        TDBXTransaction *transacao = Conexao->BeginTransaction();
        try {
            passo();
            Conexao->CommitFreeAndNil(transacao);
        } catch (...) {
            Conexao->RollbackIncompleteFreeAndNil(transacao);
            throw;
        }
    };
    auto atualiza = [this](const QString &cabeca, const QString &valor, const QString &empresa,
                           const QString &chave, const QString &extra) {
        // Builds, for example, "UPDATE EXTRA SET FONRO = '12' WHERE EMPRESA = '1' AND EXTRA =
        // '5'". The database filter is added without an alias.
        Conexao->ExecuteDirect(cabeca + QuotedStr(valor) + QStringLiteral(" WHERE EMPRESA = ") + QuotedStr(empresa)
                               + QStringLiteral(" AND ") + chave + QStringLiteral(" = ") + QuotedStr(extra)
                               + FiltraDB(QString(), QStringLiteral("AND")));
    };
    // Adds the title only when AbreQrx returns true. It then adds "Ficha n.º <FICHA> --- Entidade:
    // <EMPRESA>" for each row.
    auto fichas = [&](const QString &sql, const QString &titulo) {
        if (!AbreQrx(sql))
            return;
        lista << titulo;
        PercorreQrx([&](TDataSet &q) {
            lista << QStringLiteral("Ficha n.º ") + texto(q, QStringLiteral("FICHA")) + QStringLiteral(" --- Entidade: ")
                    + texto(q, QStringLiteral("EMPRESA"));
        });
    };

    // 0. The detailed source is enabled by a module parameter, read afresh.
    QString habil;
    {
        // Its own query on the same connection, so reading the parameter leaves Qrx alone. A
        // missing row leaves habil empty, which does not enable step 3.
        TSQLQuery consulta;
        consulta.setSQLConnection(Conexao.get());
        consulta.SQL.setText(QStringLiteral("SELECT VALOR FROM CONFIG_RERI WHERE modulo = 'RAVEZO'  AND parametro = "
                                            "'HABIL_FONRO' ")
                             + FiltraDB(QString(), QStringLiteral("AND")));
        consulta.Open();
        habil = consulta.IsEmpty() ? QString() : texto(consulta, QStringLiteral("VALOR")).trimmed();
    }

    // 1. Empty source fields of extra-budget cards, from their revenue and
    // then their expense cards.
    const char *const colunasFonte[] = {"FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO"};
    // For each row, each of the four columns that is empty on the extra card and filled on the
    // linked card is copied to EXTRA. The linked value is read through the alias prefix, for
    // example REC_FONGRUPO. All rows form one transaction. The result is false when AbreQrx gives
    // false, and then no transaction is opened.
    auto completa = [&](const QString &sql, const QString &prefixo) {
        if (!AbreQrx(sql))
            return false;
        corrige([&]() {
            PercorreQrx([&](TDataSet &q) {
                for (const char *c : colunasFonte) {
                    const QString coluna = QString::fromLatin1(c);
                    const QString daFicha = texto(q, prefixo + coluna);
                    if (texto(q, coluna).isEmpty() && !daFicha.isEmpty())
                        atualiza(QStringLiteral("UPDATE EXTRA SET ") + coluna + QStringLiteral(" = "), daFicha,
                                 texto(q, QStringLiteral("EMPRESA")), QStringLiteral("EXTRA"),
                                 texto(q, QStringLiteral("EXTRA")));
                }
            });
        });
        return true;
    };
    // The query picks extra cards with an empty FONINDUSO, FONGRUPO or FONCODIGO whose revenue
    // card has one of them filled. FONRO is copied only within those rows.
    const bool completouDaReceita = completa(QStringLiteral("SELECT A.EMPRESA, A.EXTRA, A.FONINDUSO, A.FONGRUPO, A.FONCODIGO, A.FONRO,    B.FONINDUSO AS "
                            "REC_FONINDUSO, B.FONGRUPO AS REC_FONGRUPO, B.FONCODIGO AS REC_FONCODIGO, B.FONRO AS "
                            "REC_FONRO FROM EXTRA A LEFT JOIN RECDIS B ON B.EMPRESA = A.EMPRESA AND B.FICHA_EXTRA = "
                            "A.EXTRA AND A.DB=B.DB WHERE ((A.FONINDUSO IS NULL) OR (TRIM(A.FONGRUPO) = '' OR A.FONGRUPO "
                            "IS NULL) OR (TRIM(A.FONCODIGO) = '' OR A.FONCODIGO IS NULL))  AND ((B.FONINDUSO IS NOT "
                            "NULL) OR (TRIM(B.FONGRUPO) <> '' AND B.FONGRUPO IS NOT NULL) OR (TRIM(B.FONCODIGO) <> '' "
                            "AND B.FONCODIGO IS NOT NULL)) ")
                 + F,
             QStringLiteral("REC_"));
    // The expense cards complete only when the revenue cards had something
    // to complete.
    if (completouDaReceita)
        completa(QStringLiteral("SELECT A.EMPRESA, A.EXTRA, A.FONINDUSO, A.FONGRUPO, A.FONCODIGO, A.FONRO,  C.FONINDUSO AS "
                            "DES_FONINDUSO, C.FONGRUPO AS DES_FONGRUPO, C.FONCODIGO AS DES_FONCODIGO, C.FONRO AS "
                            "DES_FONRO FROM EXTRA A LEFT JOIN DESDIS C ON C.EMPRESA = A.EMPRESA AND C.FICHA_EXTRA = "
                            "A.EXTRA  AND C.DB=A.DB WHERE ((A.FONINDUSO IS NULL) OR (TRIM(A.FONGRUPO) = '' OR "
                            "A.FONGRUPO IS NULL) OR (TRIM(A.FONCODIGO) = '' OR A.FONCODIGO IS NULL))  AND ((C.FONINDUSO "
                            "IS NOT NULL) OR (TRIM(C.FONGRUPO) <> '' AND C.FONGRUPO IS NOT NULL) OR (TRIM(C.FONCODIGO) "
                            "<> '' AND C.FONCODIGO IS NOT NULL)) ")
                 + F,
             QStringLiteral("DES_"));

    // Steps 2 to 6 for revenue cards, then for expense cards.
    struct Cartao
    {
        QString tabela;      // RECDIS or DESDIS
        QString palavra;     // receita or despesa
        QString fonroFicha;  // REC_FONRO or DES_FONRO
        // Extra cards whose FONRO is set on one side only, for the card of this kind that points
        // to them.
        QString sqlFonro;
        // Cards from 9000 up whose code or source fields differ from their extra card.
        // COALESCE(...,-1) makes two nulls equal and a null against a value different.
        QString sqlDivergencia;
        QString rotulo;      // "Ficha Rec. n.º " or "Ficha Desp. n.º "
        // Only the expense entry asks DescreveDivergenciasFicha for advice on each card listed.
        bool conselho;
    };
    const Cartao cartoes[] = {
        {QStringLiteral("RECDIS"), QStringLiteral("receita"), QStringLiteral("REC_FONRO"),
         QStringLiteral("SELECT A.EMPRESA, A.EXTRA, A.FONRO, B.FONRO AS REC_FONRO FROM EXTRA A LEFT JOIN RECDIS B ON "
                        "B.EMPRESA = A.EMPRESA AND B.FICHA_EXTRA = A.EXTRA AND B.DB=A.DB WHERE ((A.FONRO IS NULL AND "
                        "B.FONRO IS NOT NULL) OR (A.FONRO IS NOT NULL AND B.FONRO IS NULL))  AND (B.EXTRA = 'N' OR "
                        "B.FICHA >= 9000) "),
         QStringLiteral("SELECT A.EMPRESA, A.FICHA, A.FICHA_EXTRA FROM RECDIS A INNER JOIN EXTRA B ON B.EMPRESA = "
                        "A.EMPRESA AND B.EXTRA = A.FICHA_EXTRA AND B.DB=A.DB WHERE ((A.VINGRUPO <> B.VINGRUPO)     OR "
                        "(A.VINCODIGO <> B.VINCODIGO)     OR (COALESCE(A.FONINDUSO,-1) <> COALESCE(B.FONINDUSO,-1))     "
                        "OR (A.FONGRUPO <> B.FONGRUPO)     OR (A.FONCODIGO <> B.FONCODIGO)     OR (A.FONTE_STN <> "
                        "B.FONTE_STN)     OR (COALESCE(A.FONRO,-1) <> COALESCE(B.FONRO,-1))) AND (A.FICHA >= 9000) "),
         QStringLiteral("Ficha Rec. n.º "), false},
        {QStringLiteral("DESDIS"), QStringLiteral("despesa"), QStringLiteral("DES_FONRO"),
         QStringLiteral("SELECT A.EMPRESA, A.EXTRA, A.FONRO, B.FONRO AS DES_FONRO FROM EXTRA A LEFT JOIN DESDIS B ON "
                        "B.EMPRESA = A.EMPRESA AND B.FICHA_EXTRA = A.EXTRA AND A.DB=B.DB WHERE ((A.FONRO IS NULL AND "
                        "B.FONRO IS NOT NULL) OR (A.FONRO IS NOT NULL AND B.FONRO IS NULL))  AND (B.EXTRA = 'N' OR "
                        "B.FICHA >= 9000) "),
         QStringLiteral("SELECT A.EMPRESA, A.FICHA, A.FICHA_EXTRA FROM DESDIS A INNER JOIN EXTRA B ON B.EMPRESA = "
                        "A.EMPRESA AND B.EXTRA = A.FICHA_EXTRA AND A.DB=B.DB WHERE ((A.VINGRUPO <> B.VINGRUPO)    OR "
                        "(A.VINCODIGO <> B.VINCODIGO)    OR (COALESCE(A.FONINDUSO,-1) <> COALESCE(B.FONINDUSO,-1))    OR "
                        "(A.FONGRUPO <> B.FONGRUPO)    OR (A.FONCODIGO <> B.FONCODIGO)    OR (A.FONTE_STN <> "
                        "B.FONTE_STN)    OR (COALESCE(A.FONRO,-1) <> COALESCE(B.FONRO,-1))) AND (A.FICHA >= 9000) "),
         QStringLiteral("Ficha Desp. n.º "), true},
    };
    // Restricts steps 2, 4 and 5 to cards with EXTRA 'N' or number 9000 and up. The SP check in
    // step 5 does not use it.
    const QString cartoesDaEntidade = QStringLiteral("(A.EXTRA = 'N' OR A.FICHA >= 9000) ");
    for (const Cartao &k : cartoes) {
        // For example, step 2 builds "SELECT A.EMPRESA, A.FICHA FROM RECDIS A WHERE A.FONINDUSO IS
        // NULL AND (A.EXTRA = 'N' OR A.FICHA >= 9000) " plus F.
        const QString de = QStringLiteral("SELECT A.EMPRESA, A.FICHA FROM ") + k.tabela + QStringLiteral(" A WHERE ");
        const QString titulo = QStringLiteral("As seguintes fichas de ") + k.palavra + QStringLiteral(" estão com a ");

        // 2. Empty source fields.
        fichas(de + QStringLiteral("A.FONINDUSO IS NULL AND ") + cartoesDaEntidade + F,
               titulo + QStringLiteral("fonte iduso vazio !!!"));
        fichas(de + QStringLiteral("(TRIM(A.FONGRUPO) = '' OR A.FONGRUPO IS NULL) AND ") + cartoesDaEntidade + F,
               titulo + QStringLiteral("fonte grupo vazio !!!"));
        fichas(de + QStringLiteral("(TRIM(A.FONCODIGO) = '' OR A.FONCODIGO IS NULL) AND ") + cartoesDaEntidade + F,
               titulo + QStringLiteral("fonte código vazio !!!"));

        // 3. The detailed source, between the extra card and its card.
        if ((UF == QLatin1String("RO") || habil == QLatin1String("S")) && AbreQrx(k.sqlFonro + F)) {
            corrige([&]() {
                PercorreQrx([&](TDataSet &q) {
                    const QString extra = texto(q, QStringLiteral("FONRO"));
                    const QString daFicha = texto(q, k.fonroFicha);
                    const QString empresa = texto(q, QStringLiteral("EMPRESA"));
                    const QString numero = texto(q, QStringLiteral("EXTRA"));
                    // The extra card is empty, so it takes the card's value, keyed by EXTRA.
                    if (extra.isEmpty() && !daFicha.isEmpty())
                        atualiza(QStringLiteral("UPDATE EXTRA SET FONRO = "), daFicha, empresa, QStringLiteral("EXTRA"),
                                 numero);
                    // The card is empty, so every card of this table pointing to the extra card
                    // through FICHA_EXTRA takes the extra card's value.
                    if (!extra.isEmpty() && daFicha.isEmpty())
                        atualiza(QStringLiteral("UPDATE ") + k.tabela + QStringLiteral(" SET FONRO = "), extra, empresa,
                                 QStringLiteral("FICHA_EXTRA"), numero);
                });
            });
        }

        // 4. RO requires the detailed source.
        if (UF == QLatin1String("RO"))
            fichas(de + QStringLiteral("A.FONRO IS NULL AND ") + cartoesDaEntidade + F,
                   titulo + QStringLiteral("fonte detalhada vazia !!!"));

        // 5. Empty or, for AUDESP, invalid application codes.
        fichas(de + QStringLiteral("(TRIM(A.VINGRUPO) = '' OR A.VINGRUPO IS NULL) AND ") + cartoesDaEntidade + F,
               titulo + QStringLiteral("vínculo grupo vazio !!!"));
        fichas(de + QStringLiteral("(TRIM(A.VINCODIGO) = '' OR A.VINCODIGO IS NULL) AND ") + cartoesDaEntidade + F,
               titulo + QStringLiteral("vínculo código vazio !!!"));
        // For SP, a card with group 001 and code 001 is listed, even beyond the cards chosen by
        // cartoesDaEntidade.
        if (UF == QLatin1String("SP"))
            fichas(de + QStringLiteral("(TRIM(A.VINGRUPO) = '001' AND TRIM(A.VINCODIGO) = '001') ") + F,
                   titulo + QStringLiteral("vínculo 001 001. Este vínculo é inválido para o AUDESP !!!"));

        // 6. Cards that differ from their extra card.
        if (AbreQrx(k.sqlDivergencia + F)) {
            lista << QStringLiteral("Existe(m) divergência(s) entre vínculo ou fonte de recurso para as seguintes fichas "
                                    "de ")
                    + k.palavra + QStringLiteral(" !!!");
            // The advice reads the expense cards (it runs its own query).
            QList<QStringList> achados;
            // Copies every row before any line is built, so the traversal of Qrx is finished
            // before DescreveDivergenciasFicha runs its queries.
            PercorreQrx([&](TDataSet &q) {
                achados << QStringList{texto(q, QStringLiteral("FICHA")), texto(q, QStringLiteral("FICHA_EXTRA")),
                                       texto(q, QStringLiteral("EMPRESA"))};
            });
            // Each entry holds FICHA, FICHA_EXTRA and EMPRESA, in that order.
            for (const QStringList &a : achados)
                lista << k.rotulo + a[0] + QStringLiteral(" --- Ficha Extra: ") + a[1] + QStringLiteral(" --- Entidade: ")
                        + a[2] + QStringLiteral("  ") + CRLF + (k.conselho ? DescreveDivergenciasFicha(a[0], a[1]) : QString());
        }
    }

    // 8. The federal (STN) source.
    if (Ano() >= 2019) {
        if (AbreQrx(QStringLiteral("SELECT A.EMPRESA, A.EXTRA FROM EXTRA A WHERE (TRIM(A.FONTE_STN) = '' OR A.FONTE_STN IS "
                                   "NULL) AND (SUBSTRING(A.BALCO FROM 1 FOR 4) NOT IN ('3211')) ")
                    + F)) {
            lista << QStringLiteral("As seguintes Fichas Extras estão com a Fonte STN vazia!!! ");
            PercorreQrx([&](TDataSet &q) {
                lista << QStringLiteral("Extra n.º ") + texto(q, QStringLiteral("EXTRA"))
                        + QStringLiteral(" --- Entidade: ") + texto(q, QStringLiteral("EMPRESA"));
            });
        }
        fichas(QStringLiteral("SELECT A.EMPRESA, A.FICHA FROM RECDIS A WHERE (TRIM(A.FONTE_STN) = '' OR A.FONTE_STN IS "
                              "NULL) ")
                   + F,
               QStringLiteral("As seguintes Fichas Extras de Receitas estão com a Fonte STN vazia!!! "));
        fichas(QStringLiteral("SELECT A.EMPRESA, A.FICHA FROM DESDIS A WHERE (TRIM(A.FONTE_STN) = '' OR A.FONTE_STN IS "
                              "NULL) AND (A.EXTRA = 'S' AND SUBSTRING(A.BALCO FROM 1 FOR 4) NOT IN ('3211')) ")
                   + F,
               QStringLiteral("As seguintes Fichas Extras de Despesas estão com a Fonte STN vazia!!! "));
        if (AbreQrx(QStringLiteral("SELECT DISTINCT B.EMPRESA, A.CONTA FROM DESCON_DETALHE A INNER JOIN DESCON B ON "
                                   "B.PK_DESCON = A.FK_DESCON WHERE (TRIM(A.FONTE_STN) = '' OR A.FONTE_STN IS NULL)"))) {
            lista << QStringLiteral("Detalhamentos de Contas Bancárias estão com a Fonte STN vazia!!! ")
                  << QStringLiteral("Solução: Informe a Fonte STN para o Detalhamento da Conta através do cadastro de "
                                    "Conta Bancária.");
            PercorreQrx([&](TDataSet &q) {
                lista << QStringLiteral("Conta n.º ") + texto(q, QStringLiteral("CONTA"))
                        + QStringLiteral(" --- Entidade: ") + texto(q, QStringLiteral("EMPRESA"));
            });
        }
    }

    // 9. Financial surplus identifier "P" on bank-account details, refused from 2023.
    if (UF != QLatin1String("MT") && UF != QLatin1String("MG") && Ano() >= 2023
        && AbreQrx(QStringLiteral("SELECT DD.*,CASE WHEN (CT.IDENTIFICADOR_SUP_FINAN = 'P') THEN 'PLANO' ELSE 'DET' END AS "
                                  "ERRADO FROM DESCON_DETALHE DD INNER JOIN DESCON D ON D.PK_DESCON = DD.FK_DESCON INNER "
                                  "JOIN CONPLA_TCE CT ON CT.BALCO = DD.BALCO_TCE AND CT.DB = DD.DB WHERE ((DD.ISF = 'P') OR "
                                  "(CT.IDENTIFICADOR_SUP_FINAN = 'P')) AND DD.BALCO_RERI LIKE '3114%' "))) {
        lista << QStringLiteral("ERRO: Existe Detalhamento de Aplicação Financeira (Conta Bancária) ou sua Conta Contábil "
                                "com \"Identificador Superávit Financeiro\" igual a \"P\" ")
              << QStringLiteral("A partir de 2023 não é mais permitido!");
        PercorreQrx([&](TDataSet &q) {
            lista << QStringLiteral("Conta Bancária n.º ") + texto(q, QStringLiteral("CONTA"))
                    + QStringLiteral(" --- Detalhamento Número: ") + texto(q, QStringLiteral("CONTADNUM"));
        });
    }
    // Leaves the shared query closed after the last listing.
    Qrx->Close();
    return lista;
}
