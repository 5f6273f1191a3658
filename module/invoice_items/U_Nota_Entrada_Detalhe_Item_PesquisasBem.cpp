// The lookups of the asset data on the tabs "Patrimônio" and "Agregado":
// aggregate asset, cost object, location, responsible, category, brand and
// model. Each writes the item's column and runs the edit's exit, as if typed.
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/invoice_items/U_Item_Entrada_Auxiliares.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The lookups whose rows depend on the item's values take them bound.
rtl::Variant pesquisaVinculada(const QString& sql, int resultado,
                               const std::vector<std::pair<QString, rtl::Variant>>& valores)
{
    std::unique_ptr<TF_PesquisaGlobal> proprio;
    TF_PesquisaGlobal* p = F_PesquisaGlobal;
    if (!p) {
        proprio = std::make_unique<TF_PesquisaGlobal>();
        p = proprio.get();
    }
    p->Query.Close();
    p->Query.SQL.SetText(sql);
    for (const auto& [nome, valor] : valores)
        p->Query.ParamByName(nome).SetValue(valor);
    p->ResultField = resultado;
    p->WordSearch = true;
    return p->Open();
}

// A lookup button beside its edit, clicked by F3 on the edit while enabled.
QToolButton* botaoAoLado(ui::DataEdit* edit, const char* nome)
{
    QWidget* pai = edit->parentWidget();
    auto* grade = static_cast<QGridLayout*>(pai->layout());
    int linha = 0, coluna = 0, linhas = 0, colunas = 0;
    grade->getItemPosition(grade->indexOf(edit), &linha, &coluna, &linhas, &colunas);
    auto* botao = ui::create<QToolButton>(pai, QString::fromUtf8(nome));
    botao->setText(u"..."_s);
    grade->addWidget(botao, linha, coluna + colunas);
    return botao;
}

void f3(ui::DataEdit* edit, QToolButton* botao)
{
    ui::events(edit).OnKeyDown = [botao](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3 && botao->isEnabled())
            botao->click();
    };
}

const char16_t SQLBensAtivos[] = u"SELECT DESCRICAO \"Descrição\", CODIGO_BEM \"Código\"\n"
                                 u"  FROM KORDA_FIS.BEM WHERE DATA_BAIXA IS NULL";

} // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaPesquisasBem()
{
    DBEdit33 = Edit(pnlLocalizacaoBem, "DBEdit33", "RESPONSAVEL_BEM", "Responsável");
    using Clique = void (TF_Nota_Entrada_Detalhe_Item_Novo::*)();
    const std::pair<ui::DataEdit*, std::pair<const char*, Clique>> botoes[] = {
        {DBEdit35, {"SpeedButton9", &TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton9Click}},
        {DBEdit23, {"SpeedButton7", &TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton7Click}},
        {DBEdit28, {"SpeedButton5", &TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton5Click}},
        {DBEdit33, {"SpeedButton6", &TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton6Click}},
        {DBEdit22, {"SpeedButton3", &TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton3Click}},
        {DBEdit25, {"B_Marca", &TF_Nota_Entrada_Detalhe_Item_Novo::B_MarcaClick}},
        {DBEdit24, {"SpeedButton4", &TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton4Click}},
    };
    for (const auto& [edit, botao] : botoes) {
        QToolButton* b = botaoAoLado(edit, botao.first);
        const Clique clique = botao.second;
        connect(b, &QToolButton::clicked, this,
                [this, clique] { ui::guard([this, clique] { (this->*clique)(); }); });
        // The aggregate's F3 is the asset section's own.
        if (edit != DBEdit35)
            f3(edit, b);
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton9Click()
{
    Foca(DBEdit35);
    const rtl::Variant codigo = pesquisa2(QString::fromUtf16(SQLBensAtivos), 2);
    if (rtl::VarIsNull(codigo) || !ItemEditando())
        return;
    Item("CODIGO_AGREGADO").SetAsString(codigo.toString());
    DBEdit35Exit(DBEdit35);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton7Click()
{
    Foca(DBEdit23);
    const rtl::Variant codigo =
        pesquisa2(u"SELECT DESCRICAO \"Objeto Custo\", CODIGO_OBJETO_CUSTO \"Código\"\n"
                  u"  FROM KORDA_GER.OBJETO_CUSTO WHERE ATIVO = 1"_s,
                  2);
    if (rtl::VarIsNull(codigo) || !ItemEditando())
        return;
    Item("CODIGO_OBJETO_CUSTO_BEM").SetAsFloat(codigo.toFloat());
    DBEdit23Exit(DBEdit23);
}

// The locations of the item's cost object (or of none); with the cost
// object locked, those of the cost objects the item's locations hold.
void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton5Click()
{
    Foca(DBEdit28);
    const QString restricao =
        DBEdit23->isEnabled()
            ? u"(L.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO OR L.CODIGO_OBJETO_CUSTO IS NULL)"_s
            : u"(L.CODIGO_OBJETO_CUSTO IN (SELECT LB.CODIGO_OBJETO_CUSTO FROM KORDA_FIS.LOCALIZACAO_BEM LB\n"
              u"                            WHERE LB.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA)\n"
              u"     OR L.CODIGO_OBJETO_CUSTO IS NULL)"_s;
    const rtl::Variant codigo = pesquisaVinculada(
        u"SELECT L.DESCRICAO \"Local\", L.ID_LOCAL \"Código\"\n"
        u"  FROM KORDA_FIS.LOCAL L\n"
        u" WHERE "_s +
            restricao + u"\n   AND UPPER(L.DESCRICAO) LIKE :WordSearch\n ORDER BY 1"_s,
        2,
        {DBEdit23->isEnabled()
             ? std::pair{u"CODIGO_OBJETO_CUSTO"_s, Item("CODIGO_OBJETO_CUSTO_BEM").Value()}
             : std::pair{u"SEQUENCIAL_ITEM_ENTRADA"_s, Item("SEQUENCIAL_ITEM_ENTRADA").Value()}});
    if (rtl::VarIsNull(codigo) || !ItemEditando())
        return;
    Item("ID_LOCAL_BEM").SetAsFloat(codigo.toFloat());
    DBEdit28Exit(DBEdit28);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton6Click()
{
    Foca(DBEdit33);
    const rtl::Variant codigo = pesquisa2(u"SELECT CODIGO_FUNCIONARIO \"Código\", NOME \"Nome\"\n"
                                          u"  FROM KORDA_RH.FUNCIONARIO"_s,
                                          1);
    if (rtl::VarIsNull(codigo) || !ItemEditando())
        return;
    Item("RESPONSAVEL_BEM").SetAsString(codigo.toString());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton3Click()
{
    Foca(DBEdit22);
    const rtl::Variant codigo = pesquisa2(u"SELECT ID_CATEGORIA \"Categoria\", DESCRICAO \"Descrição\"\n"
                                          u"  FROM KORDA_FIS.CATEGORIA"_s,
                                          1);
    if (rtl::VarIsNull(codigo) || !ItemEditando())
        return;
    Item("ID_CATEGORIA_BEM").SetValue(codigo);
    DBEdit22Exit(DBEdit22);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_MarcaClick()
{
    Foca(DBEdit25);
    const rtl::Variant codigo = pesquisa2(u"SELECT CODIGO_MARCA_BEM \"Código\", DESCRICAO \"Marca\"\n"
                                          u"  FROM KORDA_FIS.MARCA_BEM"_s,
                                          1);
    if (rtl::VarIsNull(codigo) || !ItemEditando())
        return;
    Item("CODIGO_MARCA_BEM").SetAsString(codigo.toString());
    DBEdit25Exit(DBEdit25);
}

// Models belong to a brand: without one there is nothing to offer, and the
// brand is asked for first.
void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton4Click()
{
    if (Item("ID_MARCA_BEM").IsNull()) {
        Foca(DBEdit25);
        return;
    }
    Foca(DBEdit24);
    const rtl::Variant codigo =
        pesquisaVinculada(u"SELECT CODIGO_MODELO_BEM \"Código\", DESCRICAO \"Modelo\"\n"
                          u"  FROM KORDA_FIS.MODELO_BEM\n"
                          u" WHERE ID_MARCA_BEM = :ID_MARCA_BEM AND UPPER(DESCRICAO) LIKE :WordSearch\n"
                          u" ORDER BY 2"_s,
                          1, {{u"ID_MARCA_BEM"_s, Item("ID_MARCA_BEM").Value()}});
    if (rtl::VarIsNull(codigo) || !ItemEditando())
        return;
    Item("CODIGO_MODELO_BEM").SetAsString(codigo.toString());
    DBEdit24Exit(DBEdit24);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::RestauraParcelasCiap()
{
    if (!ItemEditando())
        return;
    db::Query q(&DataModule_Library->Database1);
    q.SQL.SetText(u"SELECT NUMERO_PARCELA_CIAP_BEM FROM KORDA_MAT.ITEM_ENTRADA\n"
                  u" WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"_s);
    q.ParamByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).SetValue(Item("SEQUENCIAL_ITEM_ENTRADA").Value());
    q.Open();
    // A new item has nothing stored yet: the switch's count stands.
    if (!q.IsEmpty())
        Item("NUMERO_PARCELA_CIAP_BEM").SetValue(q.Fields(0).Value());
}
