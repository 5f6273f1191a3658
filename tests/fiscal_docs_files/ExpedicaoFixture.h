/*
 * Prepares what an expedition file needs: template, sender, customer settings, address and two
 * products. Tests add a sale, its boxes with Caixa and the layout with Layout, then call Envia and
 * read the queued attachments with Anexos. Files are written to a temporary folder that lasts as
 * long as the fixture.
 */
#pragma once

#include "tests/fiscal_docs_after/PosFaturamentoFixture.h"

#include "hostdb/standins/ExpedicaoStandIns.h"
#include "module/edoc_manager/after_invoicing/U_eDoc_ArquivosExpedicao.h"

#include <QTemporaryDir>

// Sales of company 1 to customer 77 (entity 50), whose boxes were read at
// expedition, and the customer's layout 4 for the expedition file.
class ExpedicaoTest : public PosFaturamentoTest {
protected:
    void SetUp() override
    {
        PosFaturamentoTest::SetUp();
        hostdb::clearExpedicao(static_cast<sqlite3*>(banco->Handle()));
        exec(QStringLiteral("INSERT INTO KORDA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, "
                            "REMETENTE_DEFAULT) VALUES (7, 'Expedição', 'expedicao@matriz.com.br')"));
        // The parameter set below names template 30, which belongs to process 7 with its default
        // sender. The placeholder is written in two letter cases on purpose: both must be
        // replaced.
        exec(QStringLiteral(
            "INSERT INTO KORDA.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, "
            "MENSAGEM) VALUES (30, 7, 'Pedido <Numero_Pedido>', 'Segue o pedido <NUMERO_PEDIDO>.')"));
        exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET ID_AUTO_TEXTO_EXPED_FAT_EMAIL = 30"));
        // The customer points to layout 4, but that row is missing until the test calls Layout.
        exec(QStringLiteral("UPDATE KORDA_FIN.CLIENTE SET ENVIAR_ARQUIVO_EXPEDICAO_EMAIL = 1, "
                            "ID_LAYOUT_ARQUIVO_EXP_REC = 4"));
        exec(
            QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, "
                           "EMAIL) VALUES (1, 50, 'FA', 'compras@cliente.com.br')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO, "
            "DESCRICAO) VALUES (1, 100, 'FR01', 'FRANGO INTEIRO CONGELADO')"));
        // The comma in the description shows how each file type treats a separator inside a value.
        exec(QStringLiteral(
            "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO, "
            "DESCRICAO) VALUES (2, 200, 'AS02', 'ASA, COXA')"));
        pasta.setAutoRemove(true);
        tela->arquivosExpedicao().pastaArquivos = pasta.path();
    }
    void TearDown() override
    {
        // Needs the open connection, so it runs before the base fixture is taken down.
        hostdb::clearExpedicao(static_cast<sqlite3*>(banco->Handle()));
        PosFaturamentoTest::TearDown();
    }

    // Layout 4 of type `tipo` with its fields (field, format), in order.
    void Layout(const QString& tipo, const std::vector<std::pair<QString, QString>>& campos, int ativo = 1)
    {
        // The id is fixed at 4, the one the customer refers to, so a test calls this once and
        // changes the row with SQL afterwards.
        exec(QStringLiteral(
                 "INSERT INTO KORDA_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, "
                 "FORMATO, ATIVO, EXPEDICAO) VALUES (4, 'CLIENTE', '%1', %2, 1)")
                 .arg(tipo)
                 .arg(ativo));
        int ordem = 0;
        for (const auto& [campo, formato] : campos) {
            ++ordem;
            db::Query q(banco.get());
            // Bound as parameters, so a field name containing quotes or SQL text is stored as it
            // stands.
            q.SQL.SetText(QStringLiteral("INSERT INTO KORDA_VEN.LAYOUT_EXP_REC_CAMPOS "
                                         "(ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, "
                                         "CAMPO, FORMATO, ORDEM) VALUES (:ID, 4, :CAMPO, :FORMATO, :ORDEM)"));
            q.ParamByName(QStringLiteral("ID")).SetAsFloat(ordem);
            q.ParamByName(QStringLiteral("CAMPO")).SetAsString(campo);
            q.ParamByName(QStringLiteral("FORMATO")).SetAsString(formato);
            // The position in the list decides the column order: 10, 20, 30.
            q.ParamByName(QStringLiteral("ORDEM")).SetAsFloat(ordem * 10);
            q.ExecSQL();
        }
    }
    // A box of the order `pedido` (product, weight, quantity or NULL).
    void Caixa(int id, int pedido, int produto, double peso,
               const QString& quantidade = QStringLiteral("NULL"))
    {
        // One id serves as order item, box row and box number, so it must differ between the calls
        // of a test.
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                            "SEQUENCIAL_PRODUTO) VALUES (%1, %2, %3)")
                 .arg(id)
                 .arg(pedido)
                 .arg(produto));
        // The weight reaches the SQL with a dot whatever the locale, 12.5 staying "12.5". The
        // quantity is text so that NULL can be inserted.
        exec(QStringLiteral(
                 "INSERT INTO KORDA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
                 "SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, NUMERO_CAIXA) VALUES (%1, %1, %2, %3, %4, %1)")
                 .arg(id)
                 .arg(produto)
                 .arg(peso)
                 .arg(quantidade));
    }
    // The attachments queued, as text, in order.
    QStringList Anexos()
    {
        db::Query q(banco.get());
        q.SQL.SetText(
            QStringLiteral("SELECT ANEXO FROM KORDA.NOTIFICACAO_ANEXO ORDER BY ID_NOTIFICACAO_ANEXO"));
        q.Open();
        QStringList r;
        // Latin-1 maps each byte to one character, so no byte is lost or merged before the
        // comparison.
        for (; !q.Eof(); q.Next())
            r << QString::fromLatin1(q.Fields(0).AsBytes());
        return r;
    }
    // Sends the selection's expedition files (key list 1 as filled).
    void Envia() { tela->enviarArquivosExpedicao(Selecao()); }

    QTemporaryDir pasta;
};
