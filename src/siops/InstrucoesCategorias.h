#pragma once
// Statements that find the expense categories of the health records of an
// exercise by reading the records once: the classifications in use (the
// five columns CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO of the
// budget records and of the commitments on them) are gathered first and
// the catalogue joined to them, rather than the records searched again for
// every category, which no index serves.

#include <QString>

// CONTA_SIOPS_2016, CATEC and UPPER(NOME) AS NOME of the categories whose
// classification a health budget record (function '10', not extra-budget)
// or a commitment on one carries, ordered by CATEC.
QString InstrucaoCategoriasDespesa();

// TOT: how many of those categories, the function tested as starting with
// "10", have no SIOPS code.
QString InstrucaoCategoriasSemRelacionamento();
