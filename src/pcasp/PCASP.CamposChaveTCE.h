#pragma once
// Key fields of the audit-court journal (CONDIA_TCE) by state and exercise
// year: which columns identify the detail of an account of the state's
// scheme, as bare names ("A"), select-list text ("S"), key text ("G") and,
// for MG, select and key texts around the funding-source expression
// ("TCES", "TCEG").
//
// Each state's answers are data: rows of (Tipo, first year, last year,
// Modo, answer), looked up by one routine. What differs between builders is
// the point at which the exercise year is read, which decides which calls
// raise the conversion error on a year text that is not an integer.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <climits>
#include <initializer_list>
#include <vector>

namespace CamposChave {

// The fields of the rules object that the answers depend on.
struct TContexto
{
    QString UFPlano;       // F_UF_PLANO: chooses the state's table
    QString Exercicio;     // FExercicio: the year as text
    QString FiltroFonte;   // FFiltroFonte: spliced into the MG "TCES"/"TCEG" texts
};

struct TLinha;

// One answer of a state's table.
struct TResposta
{
    enum TForma {
        Nomes,      // Textos: the column names, in order
        Texto,      // Textos: the parts around the funding-source expression (one part: a plain text)
        IgualA,     // the answer of kind Modo of the same row (same year)
        ComoTipo,   // the answer of row Tipo to the same kind (same year)
    };
    TForma Forma = Texto;
    QStringList Textos;
    QString Modo;
    int Tipo = -1;
    const std::vector<TLinha> *Tabela = nullptr;   // ComoTipo: the table of row Tipo; null: the same table
};

inline constexpr int ANO_MIN = INT_MIN;
inline constexpr int ANO_MAX = INT_MAX;

struct TLinha
{
    int Tipo = 0;
    int AnoInicial = ANO_MIN;   // inclusive
    int AnoFinal = ANO_MAX;     // inclusive
    bool TodosModos = false;    // the answer serves every Modo (ComoTipo)
    QString Modo;               // compared exactly
    TResposta Resposta;

    bool TemFaixa() const { return AnoInicial != ANO_MIN || AnoFinal != ANO_MAX; }
};

using TTabela = std::vector<TLinha>;

// Where a builder reads the exercise year.
enum class TLeituraAno {
    NoInicio,   // before anything else, whatever Tipo and Modo are
    NaLinha,    // once the row is chosen, when any of its answers has a year band
    NoModo,     // only when the answer asked for has a year band
};

// The answer of `Tabela` for (Tipo, Modo): an invalid QVariant when there is
// none, a QString, or a QStringList for the names. Raises EConvertError where
// `Leitura` reads a year that is not an integer.
QVariant Responde(const TTabela &Tabela, TLeituraAno Leitura, const TContexto &Contexto, int Tipo, const QString &Modo);

// FExercicio as an integer; raises EConvertError when it is not one.
int AnoExercicio(const TContexto &Contexto);

// The operation itself: the state's builder chosen by UFPlano, or the
// generic key set.
QVariant CamposChaveTCE(const TContexto &Contexto, int Tipo, const QString &Modo);

// The builders, one per state table.
QVariant CamposChaveAC(const TContexto &Contexto, int Tipo, const QString &Modo);
QVariant CamposChaveAM(const TContexto &Contexto, int Tipo, const QString &Modo);
QVariant CamposChaveMG(const TContexto &Contexto, int Tipo, const QString &Modo);
QVariant CamposChavePB(const TContexto &Contexto, int Tipo, const QString &Modo);
QVariant CamposChavePE(const TContexto &Contexto, int Tipo, const QString &Modo);
QVariant CamposChaveBA(const TContexto &Contexto, int Tipo, const QString &Modo);
QVariant CamposChavePA(const TContexto &Contexto, int Tipo, const QString &Modo);
QVariant CamposChaveMT(const TContexto &Contexto, int Tipo, const QString &Modo);
QVariant CamposChavePR(const TContexto &Contexto, int Tipo, const QString &Modo);
QVariant CamposChavePI(const TContexto &Contexto, int Tipo, const QString &Modo);
QVariant CamposChaveRO(const TContexto &Contexto, int Tipo, const QString &Modo);
QVariant CamposChaveRR(const TContexto &Contexto, int Tipo, const QString &Modo);
QVariant CamposChaveSE(const TContexto &Contexto, int Tipo, const QString &Modo);
QVariant CamposChaveSP(const TContexto &Contexto, int Tipo, const QString &Modo);

// Shorthands for writing the tables.
inline TResposta Nomes(std::initializer_list<const char *> nomes)
{
    TResposta r;
    r.Forma = TResposta::Nomes;
    for (const char *n : nomes)
        r.Textos << QString::fromLatin1(n);
    return r;
}

inline TResposta Texto(const char *texto)
{
    TResposta r;
    r.Forma = TResposta::Texto;
    r.Textos << QString::fromLatin1(texto);
    return r;
}

// Texts around the funding-source expression: the expression goes between
// consecutive parts, with nothing added.
inline TResposta ComFonte(std::initializer_list<const char *> partes)
{
    TResposta r;
    r.Forma = TResposta::Texto;
    for (const char *p : partes)
        r.Textos << QString::fromLatin1(p);
    return r;
}

inline TResposta IgualA(const char *modo)
{
    TResposta r;
    r.Forma = TResposta::IgualA;
    r.Modo = QString::fromLatin1(modo);
    return r;
}

inline TLinha L(int tipo, const char *modo, TResposta resposta)
{
    TLinha l;
    l.Tipo = tipo;
    l.Modo = QString::fromLatin1(modo);
    l.Resposta = std::move(resposta);
    return l;
}

inline TLinha L(int tipo, int anoInicial, int anoFinal, const char *modo, TResposta resposta)
{
    TLinha l = L(tipo, modo, std::move(resposta));
    l.AnoInicial = anoInicial;
    l.AnoFinal = anoFinal;
    return l;
}

// The answer of row `tipo` (of `tabela`, when given) to the same kind.
inline TResposta Como(int tipo, const TTabela &tabela)
{
    TResposta r;
    r.Forma = TResposta::ComoTipo;
    r.Tipo = tipo;
    r.Tabela = &tabela;
    return r;
}

inline TResposta Como(int tipo)
{
    TResposta r;
    r.Forma = TResposta::ComoTipo;
    r.Tipo = tipo;
    return r;
}

// Row `tipo` answers every kind as row `comoTipo` (of `tabela`, when given) does.
inline TLinha ComoTipo(int tipo, int comoTipo)
{
    TLinha l;
    l.Tipo = tipo;
    l.TodosModos = true;
    l.Resposta = Como(comoTipo);
    return l;
}

inline TLinha ComoTipo(int tipo, int comoTipo, const TTabela &tabela)
{
    TLinha l = ComoTipo(tipo, comoTipo);
    l.Resposta.Tabela = &tabela;
    return l;
}

}  // namespace CamposChave
