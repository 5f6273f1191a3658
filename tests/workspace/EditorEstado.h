#pragma once

#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Referencias.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/testing/DialogScript.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QToolButton>

#include <gtest/gtest.h>

// What the editor shows of an invoice that another invoice shown before it
// could leave behind: the taxes tab's nature, the item form's supplier code
// and the controls an imported invoice locks.
struct EstadoEditor {
    QString natureza, nomeNatureza;
    bool divergencia = false;
    bool pesoLiquido = false, pesoBruto = false, empenho = false;
    QString codigoFabricante, codigoDoItem;

    bool operator==(const EstadoEditor&) const = default;
};

inline void PrintTo(const EstadoEditor& e, std::ostream* os)
{
    *os << "natureza " << e.natureza.toStdString() << " '" << e.nomeNatureza.toStdString() << "' divergência "
        << e.divergencia << " pesos " << e.pesoLiquido << e.pesoBruto << " empenho " << e.empenho
        << " código fabricante " << e.codigoFabricante.toStdString() << " (item "
        << e.codigoDoItem.toStdString() << ")";
}

// Reads it as the clerk meets it: the taxes tab shown, then the first item's
// form opened and closed without a change.
inline EstadoEditor LeEstadoEditor(TF_Nota_Entrada_Detalhe_Novo& f, ui::testing::DialogScript& script)
{
    EstadoEditor e;
    f.PageControl1->setActivePage(f.TabSheetImpostos);
    f.PageControl1Change(f.PageControl1);
    QApplication::processEvents();
    e.natureza = f.Impostos->Edit1->currentText();
    e.nomeNatureza = f.Impostos->Label32->text();
    e.divergencia = f.encontrouDivergencia;
    f.PageControl1->setActivePage(f.TabSheetItens);
    f.PageControl1Change(f.PageControl1);
    e.pesoLiquido = f.Totais->DBEditPesoLiquido->isEnabled();
    e.pesoBruto = f.Totais->DBEditPesoBruto->isEnabled();
    e.empenho = f.Referencias->DBEdit23->isEnabled();
    f.Q_Item_Entrada.First();
    e.codigoDoItem = f.Q_Item_Entrada.FieldByName(QStringLiteral("CODIGO_MATERIAL_FORNECEDOR")).AsString();
    script.expectForm<TF_Nota_Entrada_Detalhe_Item_Novo>([&e](TF_Nota_Entrada_Detalhe_Item_Novo& item) {
        e.codigoFabricante = item.Edit1->text();
        return ui::mrCancel;
    });
    script.expect(QStringLiteral("Dados alterados. Deseja gravar o registro?")).answer(ui::mrNo);
    f.Itens->b_modifica_item->click();
    return e;
}
