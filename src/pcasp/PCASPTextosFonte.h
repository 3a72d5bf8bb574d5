#pragma once
// The SQL conditions over the funding-source columns of a caller's rows,
// kept as data: one text per group and band of exercise years (or per
// state), with {A} standing for the first alias and {B} for the second,
// each replaced by the alias exactly as passed (the dot after it belongs
// to the text).

#include <QString>

namespace TextosFonte {

// The condition of a funding-source group 0 to 15: the part over the rows
// of the exercise when `aliasAtual` is given (not blank), the part over
// unpaid commitments of earlier exercises when `aliasAnterior` is, joined
// by " OR "; empty for any other group or when neither alias is given.
QString GrupoFonte(int grupo, int ano, const QString &estado, const QString &aliasAtual, const QString &aliasAnterior);

// The education and health groups 0 to 7; empty for any other number.
QString EducacaoSaude(int grupo, int ano, const QString &estado, const QString &alias);

// COVID-19 (0) and the two kinds of parliamentary amendment (1, 2); empty
// for any other number.
QString CovidEmenda(int grupo, int ano, const QString &estado, const QString &alias);

// The untied (free) funding sources of a state; empty for a state without one.
QString RecursoLivre(const QString &estado, const QString &alias);

}  // namespace TextosFonte
