// Latitude and longitude limits of a municipality, by its IBGE code, in
// TABMUNICIPIO. MG stores its limits with the sign inverted.

#include "fontes/VerificacoesCadastro.h"

#include "base/Mensagens.h"
#include "base/funcoes_texto.h"
#include "platform/db/Params.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/os/SysUtils.h"

#include <cmath>

namespace {

// Prefers the platform Exception's own Message(); any other std::exception falls back to what(),
// read in the local 8-bit encoding.
QString mensagemDe(const std::exception &e)
{
    if (const auto *excecao = dynamic_cast<const Exception *>(&e))
        return excecao->Message();
    return QString::fromLocal8Bit(e.what());
}

// The coordinate as a number ("," read as the decimal point). It goes to
// the database as a parameter, never as statement text; a text that is not
// a number raises, like a statement the database rejects.
double coordenada(const QString &texto)
{
    // The text is trimmed first so surrounding blanks do not make the number invalid. For example,
    // " -19,52 " becomes "-19.52", which gives -19.52.
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double valor = t.toDouble(&ok);
    if (!ok || !std::isfinite(valor))
        throw EConvertError(QStringLiteral("'%1' não é uma coordenada válida").arg(texto.trimmed()));
    return valor;
}

}  // namespace

// Returns "Latitude entre: MIN e MAX" or the longitude text from the municipality row. It returns
// an empty string for a blank code, a code with no row, or an error. The error is first shown to
// the user.
QString TVerificacoesCadastro::IntervaloCoordenada(const QString &CodCidade_IBGE, bool latitude)
{
    QString resultado;
    try {
        if (CodCidade_IBGE.trimmed().isEmpty())
            return resultado;
        // For MG the limits are swapped and negated, and aliased back to the usual names. The
        // minimum shown is therefore -MAXIMA. For example, stored limits 14.2 and 22.9 read as
        // "-22.9 e -14.2". The aliases let the same FieldByName calls serve every state.
        const bool mg = UF == QLatin1String("MG");
        QString colunas;
        if (latitude)
            colunas = mg ? QStringLiteral(" (A.LATITUDE_MAXIMA * -1) AS LATITUDE_MINIMA, (A.LATITUDE_MINIMA * -1) AS "
                                          "LATITUDE_MAXIMA ")
                         : QStringLiteral(" A.LATITUDE_MINIMA, A.LATITUDE_MAXIMA ");
        else
            colunas = mg ? QStringLiteral(" (A.LONGITUDE_MAXIMA * -1) AS LONGITUDE_MINIMA, (A.LONGITUDE_MINIMA * -1) "
                                          "AS LONGITUDE_MAXIMA ")
                         : QStringLiteral(" A.LONGITUDE_MINIMA, A.LONGITUDE_MAXIMA ");
        // Qrx is shared by the class's methods, so it is closed before its statement is replaced.
        Qrx->Close();
        Qrx->SQL.setText(QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM TABMUNICIPIO A WHERE A.CODIGO = ")
                         + QuotedStr(CodCidade_IBGE.trimmed()));
        Qrx->Open();
        if (!Qrx->IsEmpty()) {
            const QString nome = latitude ? QStringLiteral("LATITUDE") : QStringLiteral("LONGITUDE");
            resultado = (latitude ? QStringLiteral("Latitude entre: ") : QStringLiteral("Longitude entre: "))
                + Qrx->FieldByName(nome + QStringLiteral("_MINIMA"))->AsString() + QStringLiteral(" e ")
                + Qrx->FieldByName(nome + QStringLiteral("_MAXIMA"))->AsString();
        }
    } catch (const std::exception &e) {
        MENSAGEM_OK((latitude ? QStringLiteral("Erro ao buscar intervalo de latitude! ")
                              : QStringLiteral("Erro ao buscar intervalo de longitude! "))
                        + QUEBRA_LINHA() + mensagemDe(e),
                    mtError);
        // Makes sure no partial text leaves the method after a failure.
        resultado.clear();
    }
    return resultado;
}

QString TVerificacoesCadastro::GetIntervaloLatitude(const QString &CodCidade_IBGE)
{
    return IntervaloCoordenada(CodCidade_IBGE, true);
}

QString TVerificacoesCadastro::GetIntervaloLongitude(const QString &CodCidade_IBGE)
{
    return IntervaloCoordenada(CodCidade_IBGE, false);
}

// A blank code or a blank coordinate is accepted without a query. The conversion runs before the
// query, so a non-numeric text takes the error path below.
bool TVerificacoesCadastro::CoordenadaPermitida(const QString &CodCidade_IBGE, const QString &Coordenada,
                                                bool latitude)
{
    if (CodCidade_IBGE.trimmed().isEmpty() || Coordenada.trimmed().isEmpty())
        return true;
    try {
        const double valor = coordenada(Coordenada);
        const QString coluna = latitude ? QStringLiteral("LATITUDE") : QStringLiteral("LONGITUDE");
        Qrx->Close();
        // For MG the parameter is negated before BETWEEN, matching the inverted stored limits. For
        // example, -19.9 is tested as 19.9. BETWEEN includes both limits. One matching row proves
        // the value is allowed.
        Qrx->SQL.setText(QStringLiteral("SELECT FIRST 1 A.CODIGO FROM TABMUNICIPIO A WHERE A.CODIGO = ")
                         + QuotedStr(CodCidade_IBGE.trimmed()) + QStringLiteral(" ") + QStringLiteral("  AND ")
                         + QStringLiteral("CAST(:COORDENADA AS DOUBLE PRECISION)") + QStringLiteral(" ")
                         + (UF == QLatin1String("MG") ? QStringLiteral(" * -1 ") : QString())
                         + QStringLiteral(" BETWEEN A.") + coluna + QStringLiteral("_MINIMA AND A.") + coluna
                         + QStringLiteral("_MAXIMA"));
        // The parameter is set after the statement text, so COORDENADA exists for ParamByName.
        Qrx->ParamByName(QStringLiteral("COORDENADA"))->setAsFloat(valor);
        Qrx->Open();
        return !Qrx->IsEmpty();
    } catch (const std::exception &e) {
        MENSAGEM_OK(QStringLiteral("Erro ao verificar se a ") + (latitude ? QStringLiteral("latitude") : QStringLiteral("longitude"))
                        + QStringLiteral(" esta dentro do intervalo permitido! ") + QUEBRA_LINHA() + mensagemDe(e),
                    mtError);
        // The error has been shown; a longitude that could not be checked
        // does not block the user, a latitude does.
        return !latitude;
    }
}

// Same check as CoordenadaPermitida, for latitude. A check that fails with an error returns false.
bool TVerificacoesCadastro::LatitudePermitida(const QString &CodCidade_IBGE, const QString &Latitude)
{
    return CoordenadaPermitida(CodCidade_IBGE, Latitude, true);
}

// Same check for longitude. A check that fails with an error returns true.
bool TVerificacoesCadastro::LongitudePermitida(const QString &CodCidade_IBGE, const QString &Longitude)
{
    return CoordenadaPermitida(CodCidade_IBGE, Longitude, false);
}
