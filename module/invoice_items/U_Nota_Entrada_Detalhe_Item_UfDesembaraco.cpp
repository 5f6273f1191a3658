// The lookup of the customs-clearance state of an imported item.
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Importacao.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataEdit.h"

#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaPesquisaUfDesembaraco()
{
    ui::DataEdit* uf = Importacao->DBEdit66;
    B_UF_Desembaracao = item_entrada::BotaoPesquisa(uf->parentWidget(), uf, "B_UF_Desembaracao");
    connect(B_UF_Desembaracao, &QToolButton::clicked, this,
            [this] { ui::guard([this] { B_UF_DesembaracaoClick(); }); });
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_UF_DesembaracaoClick()
{
    ui::DataEdit* uf = Importacao->DBEdit66;
    if (item_entrada::PodeFocar(uf))
        uf->setFocus();
    std::unique_ptr<TF_PesquisaGlobal2> proprio;
    TF_PesquisaGlobal2* pesquisa = F_PesquisaGlobal2;
    if (!pesquisa) {
        proprio = std::make_unique<TF_PesquisaGlobal2>();
        pesquisa = proprio.get();
    }
    const rtl::Variant estado = pesquisa->Open(u"SELECT UF \"UF\", NOME \"Descrição\"\n"
                                               u"  FROM KORDA_MAT.ESTADO\n"
                                               u" WHERE UF <> 'EX'\n"
                                               u" ORDER BY UF"_s,
                                               1, 2, 1, pgWordSearch);
    if (estado.isNull())
        return;
    if (!item_entrada::Editando(*this))
        MainTable->Edit();
    MainTable->FieldByName(u"UF_DESEMBARACO"_s).SetAsString(estado.toString());
    Importacao->DBEdit66Exit();
}
