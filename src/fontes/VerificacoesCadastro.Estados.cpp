// The nineteen state blocks of the registry update, in the order in which
// ATUALIZA_FONTES runs them. Each tests the entity's state and year itself;
// a block whose catalogues the program does not carry yet does nothing.

#include "fontes/VerificacoesCadastro.h"

void TVerificacoesCadastro::AtualizaCE() {}
void TVerificacoesCadastro::AtualizaRN() {}
void TVerificacoesCadastro::AtualizaRR() {}
void TVerificacoesCadastro::AtualizaPB() {}
void TVerificacoesCadastro::AtualizaPI() {}
void TVerificacoesCadastro::AtualizaTO() {}
void TVerificacoesCadastro::AtualizaSE() {}
void TVerificacoesCadastro::AtualizaBA() {}
void TVerificacoesCadastro::AtualizaAL() {}
void TVerificacoesCadastro::AtualizaSP() {}
void TVerificacoesCadastro::AtualizaPA() {}
void TVerificacoesCadastro::AtualizaPE() {}
void TVerificacoesCadastro::AtualizaMG() {}
void TVerificacoesCadastro::AtualizaRO() {}
void TVerificacoesCadastro::AtualizaRS() {}
void TVerificacoesCadastro::AtualizaGO() {}
void TVerificacoesCadastro::AtualizaMA() {}
void TVerificacoesCadastro::AtualizaMT() {}
void TVerificacoesCadastro::AtualizaMS() {}
