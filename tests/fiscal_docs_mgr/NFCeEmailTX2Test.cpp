#include "NFCeFixture.h"

namespace {

// A coupon's e-mail holding line breaks stays on its own line: a stranger's
// copy or a field written in it never becomes a line of the text.
TEST_F(NFCeTest, EmailComQuebrasDeLinhaFicaNaPropriaLinha)
{
    exec(QStringLiteral(
             "UPDATE KORDA_PDV.CUPOM SET EMAIL = 'cliente@exemplo.com\r\nEmailCCo=espiao@fora.example%1"
             "CNPJ_E02=11111111000111%2vNF_W16=0.01' WHERE ID_CUPOM = 77")
             .arg(QChar(0x85))
             .arg(QChar(u'\f')));
    const QStringList lista = Gera();
    const qsizetype i = lista.indexOf(QStringLiteral(
        "EmailDestinatario=cliente@exemplo.com EmailCCo=espiao@fora.example CNPJ_E02=11111111000111 "
        "vNF_W16=0.01"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(lista.mid(i + 1), (QStringList{QStringLiteral("Assunto= Você recebeu uma NFC-e!"),
                                             QStringLiteral("Texto=Segue em anexo o XML e o PDF da NFC-e"),
                                             QStringLiteral("AnexaPDF=1"), QStringLiteral("SALVAR")}));
    EXPECT_EQ(Linhas(lista, QStringLiteral("EmailCCo=")), QStringList());
}

} // namespace
