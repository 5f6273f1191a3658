/*
 * Gives item-form tests a prepared database and one way into the form. SetUp adds materials, items
 * and item sections to what the editor fixture holds, and AbreItem goes the path a user takes:
 * invoice editor, item list, item form. The caller's action runs inside that form and leaves it,
 * after which the editor closes too. Rows are prepared with Executa and read back with Valor.
 */
#pragma once

#include "tests/invoice_editor/EditorFixture.h"

#include "hostdb/ItensDemoData.h"
#include "hostdb/SecaoItensDemoData.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;

using Item = TF_Nota_Entrada_Detalhe_Item_Novo;

// The demo's items: invoice 2 (open) holds items 800001 (polypropylene,
// 1500 kg) and 800002; invoice 7 (closed) item 800003.
class ItemFormTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Executa("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES "
                "(1001, 'CHAPA DE AÇO', 'KG'), (1003, 'PARAFUSO', 'UN'), (1004, 'POLIPROPILENO', 'KG'), "
                "(1005, 'CAIXA DE PAPELÃO', 'UN')");
        hostdb::fillItensDemoData(*banco);
        hostdb::fillSecaoItensDemoData(*banco);
        Executa(
            "UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET ESTOQUE = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    }

    TNota_Entrada_Itens& Itens(TF_Nota_Entrada_Detalhe_Novo& f)
    {
        auto* itens = f.findChild<TNota_Entrada_Itens*>();
        EXPECT_NE(itens, nullptr);
        return *itens;
    }

    // Opens the invoice, then its item `item` in the item form, where
    // `acao` works; the editor is left without storing the header.
    void AbreItem(int nota, int item, ui::testing::DialogScript& script, std::function<void(Item&)> acao,
                  const std::function<void()>& dialogos = {})
    {
        Altera(nota, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            TNota_Entrada_Itens& itens = Itens(f);
            // AlteraRegistro is handed the whole query, so the cursor has to stand on the wanted
            // item before the form opens.
            ASSERT_TRUE(f.Q_Item_Entrada.Locate(u"SEQUENCIAL_ITEM_ENTRADA"_s, {rtl::Variant(item)}));
            script.expectForm<Item>([&](Item& form) {
                acao(form);
                // The action presses the form's own buttons, so the script adds no result of its
                // own.
                return ui::mrNone;
            });
            if (dialogos)
                dialogos();
            itens.ItemForm()->AlteraRegistro(f.Q_Item_Entrada);
            // A header still in edit is cancelled first, so B_Sair finds no pending header change.
            if (dados->Q_Nota_Entrada.State() != db::DataSetState::Browse)
                dados->Q_Nota_Entrada.Cancel();
            f.B_Sair->click();
        });
    }

    int LotesZerados()
    {
        return Valor(
                   "SELECT COUNT(*) FROM KORDA_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = 800001 AND "
                   "QUANTIDADE = 0")
            .toInt();
    }

    // The polypropylene is kept by batch: 1000 kg of its 1500 and an emptied row.
    void ComLotes()
    {
        // The rows add up to 1000 against 1500, so a test that needs them to agree raises row 1 or
        // moves 500 in.
        Executa("UPDATE KORDA_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = 'S' WHERE CODIGO_MATERIAL = 1004");
        Executa("INSERT INTO KORDA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, QUANTIDADE) "
                "VALUES (1, 800001, 1000), (2, 800001, 0)");
    }
};
