#pragma once
// The benchmark's synthetic exercise at its default size, with the next
// exercise's database, opened by a generation environment as a run sees it.

#include "geracao_ambiente.h"

#include "fixtures/Installation.h"
#include "fixtures/Synthetic.h"

struct ExercicioSintetico
{
    ExercicioSintetico() { ambiente.defineConexaoSeg(inst.connect(2025)); }

    fixtures::Installation inst{2024, QStringLiteral("ES")};
    // Built before the environment below opens the database.
    const bool construido = (fixtures::buildSyntheticExercise(inst, fixtures::SyntheticSize{}), true);
    GeracaoAmbiente ambiente{inst.programDir(), inst.connect()};
};
