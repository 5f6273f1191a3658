// "Aplicação Direta": an item applied at once goes to cost objects, so its
// financial distribution shows; unmarking it drops the distribution, which
// is refused while an item already stored has distribution rows.
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

const QString kAbaDistribuicao = u"TS_DistribuicaoFinanceira"_s;

} // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaAplicacaoDireta()
{
    QWidget* aba = PageControl1->findChild<QWidget*>(kAbaDistribuicao);
    DBMemo1 = ui::create<ui::DataEdit>(aba, u"DBMemo1"_s);
    DBMemo1->setDataSource(&DS_Item_Entrada);
    DBMemo1->setDataField(u"DETALHES"_s);
    auto* rotulo = new QLabel(u"Detalhes"_s, aba);
    rotulo->setObjectName(u"lblDBMemo1"_s);
    auto* grade = static_cast<QGridLayout*>(aba->layout());
    const int linha = grade->rowCount();
    grade->addWidget(rotulo, linha, 0);
    grade->addWidget(DBMemo1, linha + 1, 0);
    // Only the user's click: showing another item's mark must never drop
    // that item's distribution.
    connect(cbTipoAplicacao, &QCheckBox::clicked, this,
            [this] { ui::guard([this] { cbTipoAplicacaoClick(cbTipoAplicacao); }); });
}

void TF_Nota_Entrada_Detalhe_Item_Novo::cbTipoAplicacaoClick(QObject*)
{
    if (!ItemEditando())
        return;
    const auto campo = [this] { return MainTable->FindField(u"APLICACAO_DIRETA"_s); };
    const bool marcado = cbTipoAplicacao->isChecked();
    if (isVisible() && !marcado && Q_Objeto_Custo_Empenho.Active() && !Q_Objeto_Custo_Empenho.IsEmpty() &&
        !Novo) {
        cbTipoAplicacao->setChecked(true);
        if (db::Field* f = campo())
            f->SetAsInteger(1);
        ui::MessageDlg(u"Não é possível desabilitar esta opção, pois existe uma ou mais distribuições "
                       u"financeiras relacionadas !"_s,
                       ui::mtError, ui::mbOK);
        rtl::Abort();
    }
    if (db::Field* f = campo(); f && f->AsInteger() != (marcado ? 1 : 0))
        f->SetAsInteger(marcado ? 1 : 0);
    if (isVisible()) {
        VerificaAplicacaoDireta();
        const int porCategoria =
            ValorSQL(DataModule_Library->Database1,
                     u"SELECT NVL(OBJETO_CUSTO_ITEM_NOTA_ENTRADA, 0) FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA\n"
                     u" WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"_s,
                     {{u"CATEGORIA"_s, Cabecalho("SEQUENCIAL_CATEGORIA_ENTRADA").Value()}})
                .toInt();
        if (porCategoria != 0) {
            PageControl1->setTabVisible(kAbaDistribuicao, true);
            TabSheet2Show();
        } else if (cbTipoAplicacao->isChecked()) {
            PageControl1->setTabVisible(kAbaDistribuicao, true);
            TabSheet2Show();
            DBMemo1->setEnabled(true);
            ui::setControlColor(DBMemo1, ui::clWindow);
            HabilitaControles(PageControl1, true);
        } else {
            PageControl1->setTabVisible(kAbaDistribuicao, false);
            DBMemo1->setEnabled(false);
            ui::setControlColor(DBMemo1, ui::clMenu);
            db::Query exclui(&DataModule_Library->Database1);
            exclui.SQL.SetText(u"BEGIN\n"
                               u"  DELETE FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA\n"
                               u"   WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
                               u"     AND CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
                               u"     AND CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO;\n"
                               u"  COMMIT;\n"
                               u"END;"_s);
            exclui.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
                .SetValue(Cabecalho("SEQUENCIAL_NOTA_ENTRADA").Value());
            exclui.ParamByName(u"CODIGO_MATERIAL"_s).SetValue(Item("CODIGO_MATERIAL").Value());
            exclui.ParamByName(u"CODIGO_ALMOXARIFADO"_s).SetValue(Item("CODIGO_ALMOXARIFADO").Value());
            exclui.ExecSQL();
            ReabreDistribuicao();
        }
    }
    AjustaForm();
}
