/*
 * Keeps the login text, builds the executable's version text and finds the last day of a month
 * through QDate. It rounds doubles by working on their exact decimal digits as text rather than by
 * scaling, so binary error never moves a half.
 */
#include "base/BaseDados.Rotinas.h"

#include "platform/os/Exceptions.h"
#include "platform/os/SystemServices.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

QString USUARIO_LOGIN;

QString VERSAO_EXE()
{
    const auto v = os::fileVersion();
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

quint16 ULTIMO_DIA_MES(quint16 mes, quint16 ano)
{
    if (mes < 1 || mes > 12 || ano < 1 || ano > 9999)
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    // Day 1 exists in every checked month, so the QDate is valid; February 2024 gives 29.
    return quint16(QDate(ano, mes, 1).daysInMonth());
}

double ARREDONDA(int decimais, double valor)
{
    if (std::isnan(valor))
        throw EConvertError(QStringLiteral("'NAN' is not a valid floating point value"));
    if (std::isinf(valor))
        throw EConvertError(valor > 0 ? QStringLiteral("'INF' is not a valid floating point value")
                                      : QStringLiteral("'-INF' is not a valid floating point value"));
    // Zero has no significant digit, so the search for the first non-zero digit below would fail;
    // the early return avoids that case.
    if (valor == 0.0)
        return 0.0;
    decimais = std::clamp(decimais, 0, 18);

    // The exact decimal expansion of the binary value: a double m * 2^(e-53)
    // needs at most 53 - e digits after the point.
    int exp2 = 0;
    std::frexp(valor, &exp2);
    // frexp gives valor = f·2^exp2 with f in [0.5, 1); 0.1 has exp2 = -3, so 56 decimals print it
    // exactly, and values of 2^53 and above need none.
    const int casas = std::clamp(53 - exp2, 0, 1100);
    // The 400 extra characters hold the integer part, which has at most 309 digits for the largest
    // double.
    std::string texto(size_t(casas) + 400, '\0');
    const int n = std::snprintf(texto.data(), texto.size(), "%.*f", casas, std::fabs(valor));
    texto.resize(size_t(n));

    const size_t ponto = texto.find('.');
    const std::string inteira = ponto == std::string::npos ? texto : texto.substr(0, ponto);
    std::string digitos = inteira + (ponto == std::string::npos ? std::string() : texto.substr(ponto + 1));
    const int posPonto = int(inteira.size());
    // Index of the first significant digit, counted over the integer and fraction digits together.
    const int primeiro = int(digitos.find_first_not_of('0'));

    // One rounding, at the tighter of the asked decimals and 18 significant digits.
    const int manter = std::min(posPonto + decimais, primeiro + 18);
    bool sobe = manter < int(digitos.size()) && digitos[size_t(manter)] >= '5';
    digitos.resize(size_t(std::min<int>(manter, int(digitos.size()))));
    // When the 18 significant digits end before the point, zeros refill the integer part, so 1e20
    // keeps its magnitude.
    digitos.append(size_t(std::max(0, posPonto - int(digitos.size()))), '0');
    int parteInteira = posPonto;
    if (sobe) {
        int i = int(digitos.size()) - 1;
        // Carry: trailing 9s become 0, and if every digit was 9 a leading 1 is added and the point
        // moves; 9.996 to 2 decimals goes "999" to "000" to "1000", which is 10.00.
        while (i >= 0 && digitos[size_t(i)] == '9')
            digitos[size_t(i--)] = '0';
        if (i >= 0) {
            ++digitos[size_t(i)];
        } else {
            digitos.insert(digitos.begin(), '1');
            ++parteInteira;
        }
    }
    std::string numero = digitos.substr(0, size_t(parteInteira));
    if (int(digitos.size()) > parteInteira)
        numero += '.' + digitos.substr(size_t(parteInteira));

    double result = 0.0;
    std::from_chars(numero.data(), numero.data() + numero.size(), result);
    // A literal 0.0 stops a value that rounds to zero from coming back as -0.0 once the sign is
    // restored.
    if (result == 0.0)
        return 0.0;
    return valor < 0 ? -result : result;
}

