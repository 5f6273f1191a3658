// The database lists of Banrisul, Safra, Sofisa and Sicoob: their payment
// forms, purposes, service-type complements and TED purposes, reloaded for
// the paying bank, and the lookup combos that show them.
#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/payables/U_Modalidade_Pagamento_Bancos.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "module/payables/U_Titulo_Pagar_Modalidade.h"
#include "platform/db/Field.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataLookupCombo.h"

#include <QGridLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// Which list a lookup combo shows.
enum class TLista { Finalidade, Complemento, FinalidadeTed };

// The lookup combos of the sheets: sheet, combo, label, list.
struct TComboLista {
    const char16_t* folha;
    const char16_t* nome;
    const char16_t* rotulo;
    TLista lista;
};

const TComboLista CombosLista[] = {
    {u"tabBanrisulContaCorrente", u"ckb_Banrisul_tipo_do_pagamento", u"Finalidade", TLista::Finalidade},
    {u"tabBanrisulContaCorrente", u"cmbBanrisulComplementoTipoServico", u"Complemento do Tipo de Serviço",
     TLista::Complemento},
    {u"tabBanrisulContaCorrente", u"cmbBanrisulFinalidadeTed", u"Finalidade TED", TLista::FinalidadeTed},
    {u"tabBanrisulTT", u"cmbBanrisulTipoPagamento", u"Finalidade", TLista::Finalidade},
    {u"tabBanrisulTributo", u"cmBanrisulTributoTipoPagamento", u"Finalidade", TLista::Finalidade},
    {u"tabSofisaContaCorrente", u"DBLookupComboBox6", u"Finalidade", TLista::Finalidade},
    {u"tabSofisaContaCorrente", u"DBLookupComboBox7", u"Complemento do Tipo de Serviço", TLista::Complemento},
    {u"tabSofisaContaCorrente", u"DBLookupComboBox8", u"Finalidade TED", TLista::FinalidadeTed},
    {u"tabSofisaTT", u"DBLookupComboBox9", u"Finalidade", TLista::Finalidade},
    {u"tabSofisaTributo", u"DBLookupComboBox10", u"Finalidade", TLista::Finalidade},
    {u"TbSCreditoCCSicoob", u"DBLookupComboBox1", u"Finalidade", TLista::Finalidade},
    {u"TbSCreditoCCSicoob", u"DBLookupComboBox2", u"Complemento do Tipo de Serviço", TLista::Complemento},
    {u"TbSCreditoCCSicoob", u"DBLookupComboBox3", u"Finalidade TED", TLista::FinalidadeTed},
    {u"TbSDupBancariaSicoob", u"DBLookupComboBox4", u"Finalidade", TLista::Finalidade},
    {u"TbSTributoSicoob", u"DBLookupComboBox5", u"Finalidade", TLista::Finalidade},
};

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaListas()
{
    const struct {
        db::Query* q;
        db::DataSource* ds;
        const char16_t* nome;
        const char16_t* sql;
    } listas[] = {
        {&Q_ModalidadePagFor, &DS_ModalidadePagFor, u"Q_ModalidadePagFor",
         u"select d.modalidade_pagamento, d.descricao_modalidade, d.codigo_banco, d.tipo, "
         u"d.eviar_observacao\n"
         u"  from KORDA_FIN.V_DESCRICAO_MODALIDADE_PAGTO d\n"
         u" where d.codigo_banco = :codigo_banco\n"
         u" order by d.descricao_modalidade"},
        {&Q_FinalidadeDocPagto, &DS_FinalidadeDocPagto, u"Q_FinalidadeDocPagto",
         u"select f.finalidade_doc, f.descricao_finalidade_doc, f.codigo_banco\n"
         u"  from KORDA_FIN.V_FINALIDADE_DOC_PAGTO f\n"
         u" where f.codigo_banco = :codigo_banco"},
        {&Q_CompTipoServicoPagto, &DS_CompTipoServicoPagto, u"Q_CompTipoServicoPagto",
         u"select c.comp_tipo_servico, c.descricao_comp_tipo_servico, c.codigo_banco\n"
         u"  from KORDA_FIN.V_COMP_TIPO_SERVICO_PAGTO c\n"
         u" where c.codigo_banco = :codigo_banco"},
        {&Q_FinalidadeTedPagto, &DS_FinalidadeTedPagto, u"Q_FinalidadeTedPagto",
         u"select t.finalidade_ted, t.descricao_finalidade_ted, t.codigo_banco\n"
         u"  from KORDA_FIN.V_FINALIDADE_TED_PAGTO t\n"
         u" where t.codigo_banco = :codigo_banco"},
    };
    for (const auto& l : listas) {
        l.q->SetDatabase(&DataModule_Library->Database1);
        l.q->Name = QString::fromUtf16(l.nome);
        l.q->SQL.SetText(QString::fromUtf16(l.sql));
        l.ds->SetDataSet(l.q);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CarregaListasBanco()
{
    for (db::Query* q :
         {&Q_ModalidadePagFor, &Q_FinalidadeDocPagto, &Q_CompTipoServicoPagto, &Q_FinalidadeTedPagto}) {
        q->Close();
        q->ParamByName(u"codigo_banco"_s).SetAsInteger(Campo("CODIGO_BANCO_MODALIDADE").AsInteger());
        q->Open();
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaSeletorLista(const TBancoModalidade& Banco, QGridLayout* Grade,
                                                          QWidget* Pai)
{
    auto* seletor = ui::create<ui::DataLookupCombo>(Pai, Banco.seletor);
    seletor->setListSource(&DS_ModalidadePagFor);
    seletor->setKeyField(u"MODALIDADE_PAGAMENTO"_s);
    seletor->setListField(u"DESCRICAO_MODALIDADE"_s);
    seletor->setDataSource(&m_modalidades.DS_Titulo_Modalidade);
    seletor->setDataField(u"MODALIDADE_PAGAMENTO"_s);
    Grade->addWidget(seletor, 0, 1);
    ui::events(seletor).OnClick = [this, seletor](QObject*) {
        if (Editando(Linha()))
            Campo("DESCRICAO_MODALIDADE").SetAsString(seletor->Text());
        AjustaTelaModalidade();
    };
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaListasFolha(const QString& Folha, QWidget* Pagina)
{
    const struct {
        db::DataSource* ds;
        const char16_t* campo;
        const char16_t* descricao;
    } fontes[] = {
        {&DS_FinalidadeDocPagto, u"FINALIDADE_DOC", u"DESCRICAO_FINALIDADE_DOC"},
        {&DS_CompTipoServicoPagto, u"COMP_TIPO_SERVICO", u"DESCRICAO_COMP_TIPO_SERVICO"},
        {&DS_FinalidadeTedPagto, u"FINALIDADE_TED", u"DESCRICAO_FINALIDADE_TED"},
    };
    for (const TComboLista& c : CombosLista) {
        if (Folha != QString::fromUtf16(c.folha))
            continue;
        const auto& f = fontes[int(c.lista)];
        auto* painel = ui::create<QWidget>(Pagina, u"pnl"_s + QString::fromUtf16(c.nome));
        auto* g = new QGridLayout(painel);
        auto* rotulo = ui::create<QLabel>(painel, u"lbl"_s + QString::fromUtf16(c.nome));
        rotulo->setText(QString::fromUtf16(c.rotulo));
        g->addWidget(rotulo, 0, 0);
        auto* combo = ui::create<ui::DataLookupCombo>(painel, QString::fromUtf16(c.nome));
        combo->setListSource(f.ds);
        combo->setKeyField(QString::fromUtf16(f.campo));
        combo->setListField(QString::fromUtf16(f.descricao));
        combo->setDataSource(&m_modalidades.DS_Titulo_Modalidade);
        combo->setDataField(QString::fromUtf16(f.campo));
        g->addWidget(combo, 0, 1);
        Pagina->layout()->addWidget(painel);
    }
}
