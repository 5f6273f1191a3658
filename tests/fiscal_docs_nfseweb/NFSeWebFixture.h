/*
 * Prepares NFS-e tests for the web-API manager: it logs the store in, records what the shell opens
 * and keeps direct prints in memory. Autorizada writes the same document to the database and to
 * the service, while ModoPdf, Tarja and Impressora change the settings that decide how it prints.
 * These are to be called before the window is opened on the document. Linhas and Campo then read
 * the result back as plain text that tests can compare.
 */
#pragma once

#include "tests/fiscal_docs_nfse/NFSeFixture.h"

#include "module/framework/U_Preview.h"
#include "platform/os/RecordingShell.h"
#include "platform/report/Document.h"

#include <QColor>

// Company 1's NFS-e on the web-API manager's NFS-e tab (as NFSeTest leaves
// them), the shell recording what is opened, and direct prints kept.
class NFSeWebTest : public NFSeTest {
protected:
    void SetUp() override
    {
        NFSeTest::SetUp();
        store.setLogin(QStringLiteral("12345678000199"), QStringLiteral("G"), QStringLiteral("u"),
                       QString::fromUtf16(SenhaEdoc));
        DefineImpressoraDireta([this](const report::Document& d) { impressos.push_back(d); });
    }
    void TearDown() override
    {
        // The hook captures this, so it is removed before the fixture goes away; left in place, a
        // later direct print would write into a destroyed vector.
        DefineImpressoraDireta(nullptr);
        NFSeTest::TearDown();
    }

    // An NFS-e authorised here and held by the city hall (handle 77 + id).
    void Autorizada(int id, int numero)
    {
        NFSe(id, QStringLiteral("A"), numero);
        exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET NUMERO_PROTOCOLO = 'PR%1' WHERE "
                            "ID_NOTA_FISCAL = %2")
                 .arg(numero)
                 .arg(id));
        // Both sides must agree on the protocol: number 15 gives PR15 in the row and in the
        // service. The handle for id 9001 is 9078.
        NoServico(QString::number(id), QString::number(numero), QString::number(77 + id),
                  QStringLiteral("PR%1").arg(numero));
    }
    void ModoPdf(int pdf)
    {
        exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET IMPRIME_DOCUMENTO_PDF = %1").arg(pdf));
    }
    void Tarja(int tarja)
    {
        exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET NFE_TARJA_CANCELADA = %1").arg(tarja));
    }
    // The user's print preference names a printer of the company's list.
    void Impressora(const QString& nome)
    {
        exec(QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET IMPRESSORAS_EDOC = 'Padrão;%1'").arg(nome));
        // Employee and preference meet through entity 50. The ids are fixed, so call this once per
        // test, and nome goes into a quoted SQL literal, so it must hold no apostrophe.
        exec(QStringLiteral("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, "
                            "USERNAME) VALUES (1, 50, 'DEMO', 'demo')"));
        exec(QStringLiteral("INSERT INTO KORDA.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS, "
                            "UTILIZA_IMPRESSAO_EDOC, IMPRESSORA, ID_ENTIDADE) VALUES (7, 1, '%1', 50)")
                 .arg(nome));
    }
    // The log as "colour|text" lines.
    static QStringList Linhas(TF_eDoc& f)
    {
        // Colours other than green, red and black appear by their hex name. A line without text
        // becomes "verde|" or "vermelho|", as the tests expect at the start of a closing block.
        QStringList r;
        for (const TLinhaLogEdoc& l : f.nucleo().log()) {
            const QString cor = l.cor == QColor(Qt::green)   ? QStringLiteral("verde")
                                : l.cor == QColor(Qt::red)   ? QStringLiteral("vermelho")
                                : l.cor == QColor(Qt::black) ? QStringLiteral("preto")
                                                             : l.cor.name();
            r << cor + u'|' + l.texto;
        }
        return r;
    }
    QString Campo(int id, const QString& coluna)
    {
        // coluna is pasted in as SQL, so an expression such as TO_CHAR(...) or NVL(...) works as
        // well as a column name.
        return Valor(QStringLiteral("SELECT %1 FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = %2")
                         .arg(coluna)
                         .arg(id));
    }

    os::RecordingShell shell;
    std::vector<report::Document> impressos;
};
