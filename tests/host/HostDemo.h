#pragma once

#include "tests/host/HostDemoFixture.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class TF_eDoc;

// The lines of the e-document manager's progress log.
QStringList logGerenciador(TF_eDoc& gerenciador);

// Whether `esperadas` appear in `linhas` in their order (others may lie
// between them); the first missing one is reported.
::testing::AssertionResult emOrdem(const QStringList& linhas, const QStringList& esperadas);
