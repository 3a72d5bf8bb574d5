// What the registry update blocks of SP to MS share besides the writers:
// the deletion of codes no record uses, the rewriting of group codes to one
// form, and the probes that read rows through Qrx.

#include "fontes/VerificacoesCadastro.h"

#include "base/Intercept.Tclientdataset.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/os/SysUtils.h"

namespace {

// Every table whose records keep a code of the registry in use. A code that
// any of them holds is never deleted, and a rewritten code is rewritten in
// all of them.
const char *const kUsamFonte[] = {"PPA_ACOES", "DESCON", "DESCON_DETALHE", "DESDIS",
                                  "DESORC",    "EXTRA",  "RECDIS",         "RECORC"};
const char *const kUsamFonro[] = {"DESCON", "DESCON_DETALHE", "CADCONV_DETALHE", "DESDIS",
                                  "DESORC", "EXTRA",          "RECDIS",          "RECORC"};
const char *const kUsamAplicacao[] = {"DESCON", "DESCON_DETALHE", "DESDIS", "DESORC", "EXTRA", "RECDIS", "RECORC"};

// " AND <expr> NOT IN (SELECT <expr> FROM <table>)" for each table. A list
// that meets a null never holds NOT IN true, so such a table keeps every
// code: nothing is deleted on doubt.
template <size_t N>
QString foraDe(const char *const (&tabelas)[N], const QString &expressao)
{
    QString texto;
    for (const char *t : tabelas)
        texto += QStringLiteral(" AND %1 NOT IN (SELECT %1 FROM %2)").arg(expressao, QString::fromLatin1(t));
    return texto;
}

// Every table whose records keep a federal funding-source code in use.
const char *const kUsamFonteSTN[] = {"PPA_ACOES", "DESCON_DETALHE", "DESDIS", "DESORC",  "RECDIS",
                                     "RECORC",    "EXTRA",          "CADCONV_DETALHE", "DESPES"};

}  // namespace

QString InstrucaoFontesSTNSemUso()
{
    // The codes of the catalogue and of every table that uses one are read
    // once each and grouped together; a code whose group holds no use is
    // deleted through the index on the catalogue's code. A test per code
    // and table would read each table once for every unused code, as no
    // index covers most of them. Grouping and the join compare codes as
    // "=" does (trailing blanks aside), and a code column that is null
    // matches no code, so the rows deleted are those no table references.
    QString usos = QStringLiteral("SELECT FONTE_STN, 0 AS USO FROM FONTE_STN");
    for (const char *t : kUsamFonteSTN)
        usos += QStringLiteral(" UNION ALL SELECT FONTE_STN, 1 FROM %1").arg(QString::fromLatin1(t));
    return QStringLiteral("MERGE INTO FONTE_STN A USING (SELECT U.FONTE_STN FROM (") + usos
        + QStringLiteral(") U GROUP BY U.FONTE_STN HAVING MAX(U.USO) = 0) S ON A.FONTE_STN = S.FONTE_STN "
                         "WHEN MATCHED THEN DELETE");
}

int TVerificacoesCadastro::SondaLinhas(const QString &comando)
{
    Qrx->Close();
    Qrx->setSQLConnection(Conexao.get());
    Qrx->SQL.setText(comando);
    Qrx->Open();
    int n = 0;
    for (Qrx->First(); !Qrx->Eof(); Qrx->Next())
        ++n;
    Qrx->Close();
    return n;
}

QStringList TVerificacoesCadastro::LeCodigos(const QString &comando)
{
    Qrx->Close();
    Qrx->setSQLConnection(Conexao.get());
    Qrx->SQL.setText(comando);
    Qrx->Open();
    QStringList codigos;
    for (Qrx->First(); !Qrx->Eof(); Qrx->Next())
        codigos.append(Qrx->Fields[0]->AsString());
    Qrx->Close();
    return codigos;
}

void TVerificacoesCadastro::ExecutaQrx(const QString &comando)
{
    Qrx->Close();
    Qrx->setSQLConnection(Conexao.get());
    Qrx->SQL.setText(comando);
    Qrx->ExecSQL();
    Qrx->Close();
}

void TVerificacoesCadastro::LimpaCodigosSemUso(const QString &tabela)
{
    const QString texto = tabela == QLatin1String("FONRO") ? foraDe(kUsamFonro, tabela) : foraDe(kUsamFonte, tabela);
    Conexao->ExecuteDirect(QStringLiteral("DELETE FROM %1 WHERE 1 = 1").arg(tabela) + texto);
}

void TVerificacoesCadastro::LimpaAplicacoesSemUso(bool soPadrao)
{
    Conexao->ExecuteDirect(QStringLiteral("DELETE FROM VINCODIGO WHERE ")
                           + (soPadrao ? QStringLiteral("PADRAO = 'S'") : QStringLiteral("1 = 1"))
                           + foraDe(kUsamAplicacao, QStringLiteral("VINGRUPO||VINCODIGO")));
}

void TVerificacoesCadastro::LimpaGruposAplicacaoSemUso()
{
    Conexao->ExecuteDirect(QStringLiteral("DELETE FROM VINGRUPO WHERE VINGRUPO NOT IN (SELECT VINGRUPO FROM VINCODIGO)")
                           + foraDe(kUsamAplicacao, QStringLiteral("VINGRUPO")));
}

bool TVerificacoesCadastro::RenumeraGrupos(int digitos, bool tipoUm)
{
    // Every new code is worked out first: a code that is not a number stops
    // the pass before anything changed.
    QList<QPair<QString, QString>> trocas;
    QStringList existentes = LeCodigos(QStringLiteral("SELECT FONGRUPO FROM FONGRUPO"));
    for (const QString &velho : existentes) {
        const QString novo = QStringLiteral("%1").arg(StrToInt(velho), digitos, 10, QLatin1Char('0'));
        if (novo != velho && !trocas.contains(qMakePair(velho, novo)))
            trocas.append(qMakePair(velho, novo));
    }
    if (tipoUm)
        Conexao->ExecuteDirect(QStringLiteral("UPDATE FONGRUPO SET FONTIPO = '1' WHERE FONTIPO IS NULL OR FONTIPO = ''"));

    // The records that use a code follow it in the same transaction. When
    // the new code is already there ("1" beside "001"), the old row goes and
    // its records join the existing one.
    bool limpo = true;
    for (const auto &[velho, novo] : trocas) {
        TDBXTransaction *td = Conexao->BeginTransaction();
        try {
            const QString de = QuotedStr(velho);
            const QString para = QuotedStr(novo);
            if (existentes.contains(novo))
                Conexao->ExecuteDirect(QStringLiteral("DELETE FROM FONGRUPO WHERE FONGRUPO = %1").arg(de));
            else
                Conexao->ExecuteDirect(QStringLiteral("UPDATE FONGRUPO SET FONGRUPO = %1 WHERE FONGRUPO = %2").arg(para, de));
            for (const char *tabela : kUsamFonte)
                Conexao->ExecuteDirect(QStringLiteral("UPDATE %1 SET FONGRUPO = %2 WHERE FONGRUPO = %3")
                                           .arg(QString::fromLatin1(tabela), para, de));
            Conexao->CommitFreeAndNil(td);
            existentes.append(novo);
        } catch (const Exception &e) {
            Conexao->RollbackIncompleteFreeAndNil(td);
            VErros = QStringLiteral("Erro :") + e.Message();
            limpo = false;
        }
    }
    return limpo;
}
