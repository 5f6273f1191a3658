#pragma once

#include "tests/collection/GeracaoFixture.h"

#include "module/collection/boleto_form/U_EdocImpressaoBoleto.h"
#include "platform/report/testing/PageTexts.h"

#include <QTemporaryDir>

#include <memory>

namespace boleto {
class CollectionAccount;
}
namespace report {
struct Document;
}

// Every text of a generated page (0-based), in order.

// The boleto run's database (GeracaoTest) with a boleto form, the
// collection component installed under a licence for bank 237, and the
// settings kept in a folder of the test's own.
class ExtrasTest : public GeracaoTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The account object of the last CobreBemX title.
    boleto::CollectionAccount& objetoConta();
    // Only title 501 stays on invoice 9.
    void soUmTitulo();
    int boletos() { return conta(QStringLiteral("SELECT COUNT(*) FROM KORDA_FIN.TITULO_RECEBER_BOLETO")); }
    QString numeroDoTitulo(int t);
    // The text of a PDF file (pdftotext, layout kept).
    static QString textoPdf(const QString& arquivo);

    std::unique_ptr<TF_eDocImpressaoBoleto> form;
    QTemporaryDir configuracoes;
};
