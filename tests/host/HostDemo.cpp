/*
 * Copies the e-document manager's log out as plain text and checks that given lines occur in it in
 * order.
 */
#include "tests/host/HostDemo.h"

#include "module/edoc_manager/core/U_eDoc.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"

QStringList logGerenciador(TF_eDoc& gerenciador)
{
    QStringList l;
    for (const TLinhaLogEdoc& linha : gerenciador.nucleo().log())
        l << linha.texto;
    return l;
}

::testing::AssertionResult emOrdem(const QStringList& linhas, const QStringList& esperadas)
{
    qsizetype de = 0;
    for (const QString& e : esperadas) {
        const qsizetype i = linhas.indexOf(e, de);
        if (i < 0)
            return ::testing::AssertionFailure()
                   << "\"" << e.toStdString() << "\" missing after line " << de << " of:\n"
                   << linhas.join(u'\n').toStdString();
        // The next search starts past this match, so a line expected twice must also occur twice.
        de = i + 1;
    }
    return ::testing::AssertionSuccess();
}
