#include "module/invoice_items/U_NotaEntradaDetalheItemAdicao_Novo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

TF_NotaEntradaDetalheItemAdicao_Novo* F_NotaEntradaDetalheItemAdicao_Novo = nullptr;

TF_NotaEntradaDetalheItemAdicao_Novo::TF_NotaEntradaDetalheItemAdicao_Novo(
    TF_Nota_Entrada_Detalhe_Item_Novo& Item)
    : TF_DetailGrid5(nullptr)
    , m_item(Item)
{
    setObjectName(u"F_NotaEntradaDetalheItemAdicao_Novo"_s);
    setWindowTitle(u"Adição"_s);
    auto* grade = new QGridLayout(Panel_Client);
    const auto edit = [&](const char* nome, const char* campo, const QString& rotulo, int linha) {
        grade->addWidget(new QLabel(rotulo, Panel_Client), linha, 0);
        auto* e = ui::create<ui::DataEdit>(Panel_Client, QString::fromUtf8(nome));
        e->setDataSource(&Item.DS_Adicao);
        e->setDataField(QString::fromUtf8(campo));
        grade->addWidget(e, linha, 1);
        return e;
    };
    DBEdit1 = edit("DBEdit1", "NUMERO_ADICAO", u"Número Adição"_s, 0);
    DBEdit1->setMaxLength(3);
    DBEdtCodFabricante = edit("DBEdtCodFabricante", "CODIGO_FORNECEDOR", u"Código Fabricante"_s, 1);
    B_CodFabricante = ui::create<QToolButton>(Panel_Client, u"B_CodFabricante"_s);
    B_CodFabricante->setText(u"..."_s);
    grade->addWidget(B_CodFabricante, 1, 2);
    DBTxtEsportador = ui::create<ui::DataEdit>(Panel_Client, u"DBTxtEsportador"_s);
    DBTxtEsportador->setDataSource(&Item.DS_Adicao);
    DBTxtEsportador->setDataField(u"RAZAO_SOCIAL_FABRICANTE"_s);
    ui::setReadOnly(DBTxtEsportador, true);
    grade->addWidget(DBTxtEsportador, 1, 3);
    DBEdit3 = edit("DBEdit3", "DESCONTO", u"Desconto"_s, 2);
    connect(B_CodFabricante, &QToolButton::clicked, this,
            [this] { ui::guard([this] { B_CodFabricanteClick(); }); });
    ui::events(DBEdtCodFabricante).OnExit = [this](QObject* s) { DBEdtCodFabricanteExit(s); };
    ui::events(DBEdtCodFabricante).OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3 && B_CodFabricante->isEnabled())
            B_CodFabricante->click();
    };
    FirstTabField = DBEdit1;
}

TF_NotaEntradaDetalheItemAdicao_Novo::~TF_NotaEntradaDetalheItemAdicao_Novo()
{
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* dados = dynamic_cast<ui::DataAware*>(w))
            dados->setDataSource(nullptr);
    if (F_NotaEntradaDetalheItemAdicao_Novo == this)
        F_NotaEntradaDetalheItemAdicao_Novo = nullptr;
}

void TF_NotaEntradaDetalheItemAdicao_Novo::B_CodFabricanteClick()
{
    DBEdtCodFabricante->setFocus();
    std::unique_ptr<TF_PesquisaGlobal2> proprio;
    TF_PesquisaGlobal2* p = F_PesquisaGlobal2;
    if (!p) {
        proprio = std::make_unique<TF_PesquisaGlobal2>();
        p = proprio.get();
    }
    const rtl::Variant codigo = p->Open(
        u"SELECT /*PRG #1754*/ CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\", CGC \"CGC\",\n"
        u"       FANTASIA \"Fantasia\"\n"
        u"  FROM KORDA_MAT.FORNECEDOR WHERE SITUACAO = 'A' ORDER BY RAZAO_SOCIAL"_s,
        1, 1, 1, pgWordSearch);
    if (rtl::VarIsNull(codigo))
        return;
    db::Query& adicao = m_item.Q_Adicao;
    if (adicao.State() != db::DataSetState::Insert && adicao.State() != db::DataSetState::Edit)
        adicao.Edit();
    adicao.FieldByName(u"CODIGO_FORNECEDOR"_s).SetValue(codigo);
    DBEdtCodFabricanteExit(DBEdtCodFabricante);
}

void TF_NotaEntradaDetalheItemAdicao_Novo::DBEdtCodFabricanteExit(QObject*)
{
    db::Query& adicao = m_item.Q_Adicao;
    if (adicao.State() != db::DataSetState::Insert && adicao.State() != db::DataSetState::Edit)
        return;
    db::Query f(&DataModule_Library->Database1);
    f.SQL.SetText(u"SELECT CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE FROM KORDA_MAT.FORNECEDOR\n"
                  u" WHERE TO_CHAR(CODIGO_FORNECEDOR) = :CODIGO AND SITUACAO = 'A'"_s);
    f.ParamByName(u"CODIGO"_s).SetAsString(adicao.FieldByName(u"CODIGO_FORNECEDOR"_s).AsString().trimmed());
    f.Open();
    if (f.IsEmpty()) {
        adicao.FieldByName(u"RAZAO_SOCIAL_FABRICANTE"_s).Clear();
        adicao.FieldByName(u"CODIGO_FABRICANTE"_s).Clear();
        return;
    }
    adicao.FieldByName(u"RAZAO_SOCIAL_FABRICANTE"_s).SetValue(f.FieldByName(u"RAZAO_SOCIAL"_s).Value());
    adicao.FieldByName(u"CODIGO_FABRICANTE"_s).SetValue(f.FieldByName(u"ID_ENTIDADE"_s).Value());
}
