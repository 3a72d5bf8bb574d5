// Funding sources a revenue may use, by its code (MG and GO): the link is
// kept in TABRECEITA_FONTE of the reference chart-of-accounts database,
// matched by a prefix of the revenue code's digits.

#include "fontes/VerificacoesCadastro.h"

#include "base/funcoes_texto.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/os/SysUtils.h"

#include <QRegularExpression>

namespace {

// Column arguments go into the statement text, so they must be column names
// (optionally with a table alias), never an expression.
QString coluna(const QString &nome, const char *argumento)
{
    static const QRegularExpression identificador(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    const QString t = nome.trimmed();
    if (!identificador.match(t).hasMatch())
        throw Exception(QStringLiteral("Nome de coluna inválido em %1: '%2'.").arg(QLatin1String(argumento), nome));
    return t;
}

bool ehGrupoDeAplicacao(const QString &campo)
{
    return campo.trimmed().toUpper() == QLatin1String("VINGRUPO");
}

}  // namespace

// FCamaraMG is fixed when the object is built, and Ano() parses the exercise year. The rule holds
// only up to 2017, so the same chamber follows the ordinary MG rules from 2018.
bool TVerificacoesCadastro::Verifica_CamaraLumarMG()
{
    return FCamaraMG && Ano() <= 2017;
}

bool TVerificacoesCadastro::UtilizaVinculoReceitaFonte()
{
    // MG uses the revenue-to-source link only before 2023, and never for that chamber up to 2017.
    // GO always uses it. For example, an MG entity in 2022 gets true and one in 2023 gets false.
    if (UF == QLatin1String("MG") && !Verifica_CamaraLumarMG() && Ano() < 2023)
        return true;
    return UF == QLatin1String("GO");
}

QString TVerificacoesCadastro::RetornaFiltroVincReceita(const QString &Codre, const QString &CampoSQL,
                                                        const QString &CampoFonteRetorno, const QStringList *Filtros)
{
    QString resultado;
    QString condicaoExtra;
    const QString digitos = SOMENTE_NUMEROS(Codre);
    // The prefix length depends on the first digit. Codes that start with 9, but not with 999,
    // take the longer prefix. For MG, "9721..." keeps 10 digits and "1112..." keeps 8. GO uses 8
    // and 7.
    auto comeco = [&](int comNove, int outros) {
        const bool nove = digitos.startsWith(QLatin1Char('9')) && !digitos.startsWith(QLatin1String("999"));
        return digitos.left(nove ? comNove : outros);
    };

    QString prefixo;
    // Any other state leaves the prefix empty, so the method returns "" without opening the
    // reference database.
    if (UF == QLatin1String("MG") && !Verifica_CamaraLumarMG()) {
        prefixo = comeco(10, 8);
    } else if (UF == QLatin1String("GO")) {
        prefixo = comeco(8, 7);
        if (Filtros) {
            // Each entry is "NAME=value". Only the exact names FRG and FRC with a non-blank value
            // add a condition. An entry without '=' has an empty value and is skipped. For
            // example, "FRG=15" adds " AND (FRG LIKE '15%') ".
            for (const QString &entrada : *Filtros) {
                const int igual = entrada.indexOf(QLatin1Char('='));
                const QString nome = igual < 0 ? entrada : entrada.left(igual);
                const QString valor = igual < 0 ? QString() : entrada.mid(igual + 1);
                if (valor.trimmed().isEmpty())
                    continue;
                if (nome != QLatin1String("FRG") && nome != QLatin1String("FRC"))
                    continue;
                condicaoExtra += QStringLiteral(" AND (") + nome + QStringLiteral(" LIKE ")
                    + QuotedStr(valor + QLatin1Char('%')) + QStringLiteral(") ");
            }
        }
    }
    // The prefix is empty only when Codre has no digits. Because this return comes first, an
    // invalid column name is not reported in that case.
    if (prefixo.trimmed().isEmpty())
        return resultado;

    const QString colunaSelecionada = coluna(CampoSQL, "CampoSQL");
    const QString colunaRetorno = coluna(CampoFonteRetorno, "CampoFonteRetorno");
    // On any failure the handler closes the reference connection, points Qrx back at Conexao and
    // rethrows. Other operations depend on Qrx running on the main connection.
    try {
        ConexaoPCASP->setConnected(true);
        Qrx->Close();
        Qrx->setSQLConnection(ConexaoPCASP.get());
        // Dots are stripped from the stored codre, so the digit-only prefix can match dotted
        // codes.
        Qrx->SQL.setText(QStringLiteral("select distinct ") + colunaSelecionada + QStringLiteral(" ")
                         + QStringLiteral("from TABRECEITA_FONTE ")
                         + QStringLiteral("where (replace (codre, '.', '') like ") + QuotedStr(prefixo + QLatin1Char('%'))
                         + QStringLiteral(") ") + QStringLiteral("  and exercicio = ") + QuotedStr(Mexer)
                         + QStringLiteral("  and uf = ") + QuotedStr(UF) + QStringLiteral(" ")
                         + QStringLiteral("  and fonte_origem <> 'S' ") + condicaoExtra
                         + QStringLiteral("order by exercicio, uf, codre, frg, frc, vingrupo "));
        Qrx->Open();
        // A separator is added only after a non-blank value when more rows follow. If the
        // remaining rows are all blank, a trailing ", " is left, for example "1500, ".
        while (!Qrx->Eof()) {
            const QString fonte = Qrx->FieldByName(colunaRetorno)->AsString();
            if (fonte.trimmed().isEmpty()) {
                Qrx->Next();
                continue;
            }
            resultado += fonte;
            Qrx->Next();
            if (!Qrx->Eof())
                resultado += QStringLiteral(", ");
        }
    } catch (...) {
        Qrx->Close();
        ConexaoPCASP->setConnected(false);
        Qrx->setSQLConnection(Conexao.get());
        throw;
    }
    Qrx->Close();
    ConexaoPCASP->setConnected(false);
    Qrx->setSQLConnection(Conexao.get());
    return resultado;
}

bool TVerificacoesCadastro::ValidaVinculoReceitaFonte(const QString &Codre, const QString &Fonte,
                                                      const QString &CampoFonteRetorno, const QStringList *Filtros)
{
    // For GO, a check on the application-group column is accepted without any lookup.
    if (UF == QLatin1String("GO") && ehGrupoDeAplicacao(CampoFonteRetorno))
        return true;
    // Blank arguments are accepted rather than refused, and so is a revenue with no link rows.
    if (Codre.trimmed().isEmpty() || Fonte.trimmed().isEmpty() || CampoFonteRetorno.trimmed().isEmpty())
        return true;
    const QString permitidas = RetornaFiltroVincReceita(Codre, CampoFonteRetorno, CampoFonteRetorno, Filtros);
    if (permitidas.trimmed().isEmpty())
        return true;
    const QString fonte = Fonte.trimmed();
    // Each allowed item is reduced to its digits and must be a prefix of the trimmed source as
    // typed. An allowed "15" accepts "1500", but a dotted source such as "1.500" does not match.
    for (const QString &item : permitidas.split(QLatin1Char(','))) {
        const QString prefixo = SOMENTE_NUMEROS(item.trimmed());
        // A blank item (rows whose last sources were blank leave one) would
        // be a prefix of every source.
        if (prefixo.isEmpty())
            continue;
        if (fonte.startsWith(prefixo))
            return true;
    }
    return false;
}

QString TVerificacoesCadastro::MontaFiltroVinculoReceitaFonte(const QString &CampoSQL, const QString &Codre,
                                                              const QString &CampoFonteRetorno,
                                                              const QStringList *Filtros)
{
    QString resultado;
    if (UF == QLatin1String("GO") && ehGrupoDeAplicacao(CampoFonteRetorno))
        return resultado;
    if (CampoSQL.trimmed().isEmpty() || Codre.trimmed().isEmpty() || CampoFonteRetorno.trimmed().isEmpty())
        return resultado;
    const QString campo = coluna(CampoSQL, "CampoSQL");
    const QString permitidas = RetornaFiltroVincReceita(Codre, CampoFonteRetorno, CampoFonteRetorno, Filtros);
    if (permitidas.trimmed().isEmpty())
        return resultado;
    // Blank items are skipped. Two items "15, 16" give " AND ((campo LIKE '15%') OR (campo LIKE
    // '16%')) ". If every item is blank, the result is empty.
    for (const QString &item : permitidas.split(QLatin1Char(','))) {
        const QString digitos = SOMENTE_NUMEROS(item).trimmed();
        if (digitos.isEmpty())
            continue;
        resultado += resultado.isEmpty() ? QStringLiteral(" AND (") : QStringLiteral(" OR ");
        resultado += QStringLiteral("(") + campo + QStringLiteral(" LIKE ") + QuotedStr(digitos + QLatin1Char('%'))
            + QStringLiteral(")");
    }
    if (!resultado.trimmed().isEmpty())
        resultado += QStringLiteral(") ");
    return resultado;
}
