/*
 * Turns note 1 of the NF-e sending fixture into a model 65 document tied to a coupon. Outgoing
 * invoice 7000 is the link, holding both the note's id and the coupon's, and the same access key
 * is written on the note and on the coupon. Derived tests must call this SetUp before changing
 * either row.
 */
#pragma once

#include "tests/fiscal_docs_nativo/EnvioNFeNativoFixture.h"

// Company 1's NFC-e 1 (model 65, number 4321) authorised with protocol
// "141260000000001", issued for point-of-sale coupon 300 through outgoing
// invoice 7000.
class NFCeNativoTest : public EnvioNFeNativoTest {
protected:
    void SetUp() override
    {
        EnvioNFeNativoTest::SetUp();
        exec(QStringLiteral("INSERT INTO KORDA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, "
                            "DESCRICAO, ELETRONICO) VALUES (65, '65', 'NFC-e', 1)"));
        NotaComItem(1, 4321, QStringLiteral("A"));
        exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET NUMERO_PROTOCOLO = '141260000000001', "
                            "ID_MODELO_DOCUMENTO_EFD = 65, CHAVE_ACESSO = '%1' WHERE ID_NOTA_FISCAL = 1")
                 .arg(ChaveNFCe()));
        exec(QStringLiteral(
            "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, "
            "NOTA_SAIDA, ID_NOTA_FISCAL, SITUACAO, ID_CUPOM) VALUES (7000, 1, 7000, 1, 'I', 300)"));
        exec(QStringLiteral(
                 "INSERT INTO KORDA_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, NUMERO_CUPOM, CHAVE_ACESSO, "
                 "SITUACAO) VALUES (300, 1, 4321, '%1', 'A')")
                 .arg(ChaveNFCe()));
    }

    static QString ChaveNFCe()
    {
        // In an access key the model sits after the state (2 digits), year and month (4) and CNPJ
        // (14), so offset 20 holds its two digits, set here to 65.
        QString chave = Chave(4321);
        return chave.replace(20, 2, QStringLiteral("65"));
    }
};
