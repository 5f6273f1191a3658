// The tax payments of a payment: the INSS payment code with its lookup and
// check, the GPS codes of the Unibanco tax page and the FGTS flag of the
// Banco do Brasil boleto page.
#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/payables/U_Modalidade_Pagamento_Bancos.h"
#include "module/payables/U_Titulo_Pagar_Auxiliares.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "module/payables/U_Titulo_Pagar_Modalidade.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

struct TCodigoGps {
    int codigo;
    const char16_t* descricao;
    char tipo;
};

// The GPS payment codes by the identifier each is paid with: 1 DEBCAD,
// 2 reference, 3 CNPJ, 6 CEI, 7 NIT/PIS/PASEP, 8 NB, 9 collection title.
const TCodigoGps CodigosGps[] = {
    {1201, u"Contribuinte Individual - Pagamento de Débito - DEBCAD", '1'},
    {3204, u"Pagamento de Débito - Lançamento de Ofício - DEBCAD", '1'},
    {4006, u"Pagamento de Parcelamento - DEBCAD", '1'},
    {6440, u"Pagamento de Dívida Ativa - Débito - DEBCAD", '1'},
    {6009, u"Pagamento de Dívida Ativa - Acordo Judicial - Referência", '2'},
    {6106, u"Pagamento de Dívida Ativa - Parcelamento - Referência", '2'},
    {6203, u"Pagamento de Dívida Ativa - Cobrança - Referência", '2'},
    {6300, u"Pagamento de Dívida Ativa - Parcelamento Especial - Referência", '2'},
    {8001, u"Pagamento de Parcelamento Especial - Referência", '2'},
    {8109, u"Pagamento de Parcelamento Especial - Órgãos do Poder Público - Referência", '2'},
    {8133, u"Pagamento de Parcelamento - Clubes de Futebol - Referência", '2'},
    {8141, u"Pagamento de Parcelamento - Empresas em Geral - Referência", '2'},
    {8150, u"Pagamento de Parcelamento - Órgãos do Poder Público - Referência", '2'},
    {8168, u"Pagamento de Parcelamento - Entidades Filantrópicas - Referência", '2'},
    {8176, u"Pagamento de Parcelamento - Simples - Referência", '2'},
    {8206, u"Pagamento de Parcelamento - Dívida Ativa - Referência", '2'},
    {8257, u"Pagamento de Parcelamento - Débito Previdenciário - Referência", '2'},
    {2003, u"Simples CNPJ", '3'},
    {2011, u"Simples - Reclamatória Trabalhista CNPJ", '3'},
    {2020, u"Simples - Contribuição retida sobre a NF/Fatura da Prestadora de Serviço CNPJ", '3'},
    {2100, u"Empresas em Geral CNPJ", '3'},
    {2119, u"Empresas em Geral - Recolhimento exclusivo para Outras Entidades CNPJ", '3'},
    {2305, u"Entidades Filantrópicas com Isenção CNPJ", '3'},
    {2402, u"Órgãos do Poder Público CNPJ", '3'},
    {2437, u"Órgãos do Poder Público - Aquisição de Produção Rural de Pessoa Física CNPJ", '3'},
    {2445, u"Órgãos do Poder Público - Contratação de Transportador Autônomo CNPJ", '3'},
    {2500, u"Receita Bruta de Espetáculos Desportivos CNPJ", '3'},
    {2607, u"Comercialização da Produção Rural CNPJ", '3'},
    {2615, u"Comercialização da Produção Rural - Recolhimento exclusivo para o SENAR CNPJ", '3'},
    {2631, u"Contribuição retida sobre a NF/Fatura da Empresa Prestadora de Serviço CNPJ", '3'},
    {2640, u"Contribuição retida sobre a NF/Fatura da Prestadora de Serviço - Órgão do Poder Público CNPJ",
     '3'},
    {2909, u"Reclamatória Trabalhista CNPJ", '3'},
    {2917, u"Reclamatória Trabalhista - Recolhimento exclusivo para Outras Entidades CNPJ", '3'},
    {3000, u"Aviso de Regularização de Obra (ARO) CNPJ", '3'},
    {4103, u"Pagamento de Parcelamento CNPJ", '3'},
    {4316, u"Pagamento de Parcelamento - Órgãos do Poder Público CNPJ", '3'},
    {5037, u"Parcelamento Especial - Empresas em Geral CNPJ", '3'},
    {5045, u"Parcelamento Especial - Órgãos do Poder Público CNPJ", '3'},
    {5053, u"Parcelamento Especial - Entidades Filantrópicas CNPJ", '3'},
    {5061, u"Parcelamento Especial - Simples CNPJ", '3'},
    {5088, u"Parcelamento Especial - Clubes de Futebol CNPJ", '3'},
    {5096, u"Parcelamento Especial - Produção Rural CNPJ", '3'},
    {5100, u"Parcelamento Especial - Reclamatória Trabalhista CNPJ", '3'},
    {5118, u"Parcelamento Especial - Contribuição Retida CNPJ", '3'},
    {5126, u"Parcelamento Especial - Outras Entidades CNPJ", '3'},
    {5134, u"Parcelamento Especial - Débito Inscrito em Dívida Ativa CNPJ", '3'},
    {6408, u"Pagamento de Dívida Ativa CNPJ", '3'},
    {2208, u"Empresas em Geral CEI", '6'},
    {2216, u"Empresas em Geral - Recolhimento exclusivo para Outras Entidades CEI", '6'},
    {2321, u"Entidades Filantrópicas com Isenção CEI", '6'},
    {2429, u"Órgãos do Poder Público CEI", '6'},
    {2658, u"Contribuição retida sobre a NF/Fatura da Empresa Prestadora de Serviço CEI", '6'},
    {2682, u"Contribuição retida sobre a NF/Fatura da Prestadora de Serviço - Órgão do Poder Público CEI",
     '6'},
    {2704, u"Comercialização da Produção Rural CEI", '6'},
    {2712, u"Comercialização da Produção Rural - Recolhimento exclusivo para o SENAR CEI", '6'},
    {2801, u"Reclamatória Trabalhista CEI", '6'},
    {2810, u"Reclamatória Trabalhista - Recolhimento exclusivo para Outras Entidades CEI", '6'},
    {3107, u"Aviso de Regularização de Obra (ARO) CEI", '6'},
    {6432, u"Pagamento de Dívida Ativa CEI", '6'},
    {1007, u"Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP", '7'},
    {1104, u"Contribuinte Individual - Recolhimento Trimestral - NIT/PIS/PASEP", '7'},
    {1120, u"Contribuinte Individual - Recolhimento Mensal com Dedução - NIT/PIS/PASEP", '7'},
    {1147, u"Contribuinte Individual - Recolhimento Trimestral com Dedução - NIT/PIS/PASEP", '7'},
    {1406, u"Facultativo - Recolhimento Mensal - NIT/PIS/PASEP", '7'},
    {1457, u"Facultativo - Recolhimento Trimestral - NIT/PIS/PASEP", '7'},
    {1503, u"Segurado Especial - Recolhimento Mensal - NIT/PIS/PASEP", '7'},
    {1554, u"Segurado Especial - Recolhimento Trimestral - NIT/PIS/PASEP", '7'},
    {1600, u"Empregado Doméstico - Recolhimento Mensal - NIT/PIS/PASEP", '7'},
    {1651, u"Empregado Doméstico - Recolhimento Trimestral - NIT/PIS/PASEP", '7'},
    {1708, u"Reclamatória Trabalhista - NIT/PIS/PASEP", '7'},
    {6467, u"Pagamento de Dívida Ativa - NIT/PIS/PASEP", '7'},
    {6459, u"Pagamento de Dívida Ativa NB", '8'},
    {9008, u"Devolução de Benefício NB (Preenchimento exclusivo pelo INSS)", '8'},
    {9016, u"Devolução de Benefício - Parcelamento NB (Preenchimento exclusivo pelo INSS)", '8'},
    {4200,
     u"Pagamento de Débito Administrativo Número do Título de Cobrança (Preenchimento exclusivo pelo INSS)",
     '9'},
    {4308,
     u"Pagamento de Parcelamento Administrativo Número do Título de Cobrança (Preenchimento exclusivo "
     u"pelo INSS)",
     '9'},
};

// The INSS code edits: bank suffix, edit (none: the tax panel's), lookup
// button, sheet (none: the tax sheet), label, panel (none: after the edit).
// HSBC's looks its code up without a message and opens its lookup with F3
// whatever the button's state.
struct TInss {
    const char16_t* sufixo;
    const char16_t* edit;
    const char16_t* botao;
    const char16_t* folha = nullptr;
    const char16_t* rotulo = u"Código Pagamento";
    const char16_t* painel = nullptr;
};
const TInss EditsInss[] = {
    {u"Itau", nullptr, u"psqCodigoPagamentoItau"},
    {u"Bradesco", nullptr, u"psqCodigoPagamentoBradesco"},
    {u"Sicoob", u"Edt_CodigoPagamentoSicoob", u"SpBCodigoPagamentoSicoob"},
    {u"Sofisa", u"edtSofisaTributoCodPagamento", u"btnSofisaTributoCodPagamento"},
    {u"Banrisul", u"edtBanrisulTributoCodPagamento", u"btnBanrisulTributoCodPagamento"},
    {u"HSBC", u"DBEdit11", u"SpeedButton9", u"TabSheet1", u"Código Pagamento INSS", u"pnlInssHSBC"},
};

// The "Pagamento de FGTS" boxes: sheet, box.
const std::pair<const char16_t*, const char16_t*> CaixasFgts[] = {
    {u"TabDupBancariaBB", u"ckPagFGTSBB"},
    {u"TabDupBancariaReal", u"ckPagFGTSReal"},
    {u"TbSContasTributosComCodigoBarrasSicoob", u"CkBPgtoFGTSSicoob"},
    {u"tabSofisaContasTributosComCodigoBarras", u"cxDBCheckBox1"},
    {u"tabBanrisulContasTributosComCodigoBarras", u"cxDBCheckBox2"},
};

QToolButton* BotaoJunto(QWidget* edit, const QString& nome)
{
    auto* b = ui::create<QToolButton>(edit->parentWidget(), nome);
    b->setText(u"..."_s);
    b->setFocusPolicy(Qt::NoFocus);
    auto* g = qobject_cast<QGridLayout*>(edit->parentWidget()->layout());
    int linha = 0, coluna = 0, l2 = 0, c2 = 0;
    g->getItemPosition(g->indexOf(edit), &linha, &coluna, &l2, &c2);
    g->addWidget(b, linha, 3);
    return b;
}

} // namespace

// What a tax or IPVA sheet shows: its taxpayer coding (CNPJ first or CPF
// first), its kinds of tax service, its instalments and its columns.
enum class TCodificacao { CnpjUm, CnpjDois };
enum class TServico { Nenhum, Consulta, Tributos };
enum class TParcelas { Nenhuma, Simples, ComDpvat };

struct TFolhaTributo {
    const char16_t* folha;
    TCodificacao codificacao;
    TServico servico;
    TParcelas parcelas;
    QStringList colunas;
    bool maiusculas = false;
};

const QStringList ColunasTributo{u"CODIGO_RECEITA_TRIBUTO"_s,
                                 u"ID_CONTRIBUINTE"_s,
                                 u"NOME_CONTRIBUINTE"_s,
                                 u"NUMERO_REFERENCIA_TRIBUTO"_s,
                                 u"ID_FGTS"_s,
                                 u"NUMERO_LACRE_CONECT_SOCIAL"_s,
                                 u"DIGITO_LACRE_CONECT_SOCIAL"_s,
                                 u"EXERCICIO"_s,
                                 u"NUMERO_PARCELA_NOTIFICACAO"_s,
                                 u"VALOR_RECEITA_BRUTA_ACUMULADA"_s,
                                 u"INSCRICAO_ESTADUAL"_s,
                                 u"CODIGO_DIVIDA_ATIVA"_s,
                                 u"VALOR_OUTRAS_ENTIDADES"_s};
const QStringList ColunasTributoCoop{u"CODIGO_RECEITA_TRIBUTO"_s,
                                     u"NUMERO_REFERENCIA_TRIBUTO"_s,
                                     u"ID_CONTRIBUINTE"_s,
                                     u"NOME_CONTRIBUINTE"_s,
                                     u"ID_FGTS"_s,
                                     u"NUMERO_LACRE_CONECT_SOCIAL"_s,
                                     u"DIGITO_LACRE_CONECT_SOCIAL"_s,
                                     u"EXERCICIO"_s,
                                     u"VALOR_OUTRAS_ENTIDADES"_s};
const QStringList ColunasIpva{u"CODIGO_RECEITA_TRIBUTO"_s,
                              u"ID_CONTRIBUINTE"_s,
                              u"NOME_CONTRIBUINTE"_s,
                              u"EXERCICIO"_s,
                              u"RENAVAM"_s,
                              u"UNIDADE_FEDERATIVA"_s,
                              u"CODIGO_MUNICIPIO"_s,
                              u"PLACA"_s};

QString Rotulo(const QString& coluna)
{
    static const std::pair<const char16_t*, const char16_t*> rotulos[] = {
        {u"CODIGO_RECEITA_TRIBUTO", u"Código Receita (Tributo)"},
        {u"ID_CONTRIBUINTE", u"Identificação do Contribuinte"},
        {u"NOME_CONTRIBUINTE", u"Nome do Contribuinte"},
        {u"NUMERO_REFERENCIA_TRIBUTO", u"Nº Referência (Tributo)"},
        {u"ID_FGTS", u"Identificador FGTS"},
        {u"NUMERO_LACRE_CONECT_SOCIAL", u"Lacre Conectividade Social"},
        {u"DIGITO_LACRE_CONECT_SOCIAL", u"Dígito do Lacre"},
        {u"EXERCICIO", u"Exercício"},
        {u"NUMERO_PARCELA_NOTIFICACAO", u"Número da Parcela / Notificação"},
        {u"VALOR_RECEITA_BRUTA_ACUMULADA", u"Valor Receita Bruta Acumulada"},
        {u"INSCRICAO_ESTADUAL", u"Inscrição Estadual / Cód. Município / N° Declaração"},
        {u"CODIGO_DIVIDA_ATIVA", u"Código Dívida Ativa / N° Etiqueta"},
        {u"VALOR_OUTRAS_ENTIDADES", u"Valor Outras Entidades"},
        {u"VALOR_HONORARIO", u"Valor Honorário"},
        {u"RENAVAM", u"Renavam"},
        {u"UNIDADE_FEDERATIVA", u"UF"},
        {u"CODIGO_MUNICIPIO", u"Código Município"},
        {u"PLACA", u"Placa"},
        {u"NOVO_RENAVAM", u"Novo Renavam"},
    };
    for (const auto& [c, r] : rotulos)
        if (coluna == QString::fromUtf16(c))
            return QString::fromUtf16(r);
    return coluna;
}

const QList<TFolhaTributo>& FolhasTributo()
{
    static const QList<TFolhaTributo> l{
        {u"TabTributoBB", TCodificacao::CnpjUm, TServico::Consulta, TParcelas::Nenhuma, ColunasTributo},
        {u"TabTributoReal", TCodificacao::CnpjUm, TServico::Consulta, TParcelas::Nenhuma, ColunasTributo},
        {u"TabTributoUnb", TCodificacao::CnpjDois, TServico::Consulta, TParcelas::Nenhuma, ColunasTributo,
         true},
        {u"TabTributoItau", TCodificacao::CnpjDois, TServico::Tributos, TParcelas::Nenhuma,
         ColunasTributo + QStringList{u"VALOR_HONORARIO"_s}},
        {u"TabTributoSantander", TCodificacao::CnpjDois, TServico::Consulta, TParcelas::Nenhuma,
         ColunasTributo},
        {u"TabTributoBradesco", TCodificacao::CnpjUm, TServico::Tributos, TParcelas::Nenhuma,
         ColunasTributo + QStringList{u"VALOR_HONORARIO"_s}},
        {u"TbSTributoSicoob", TCodificacao::CnpjDois, TServico::Nenhum, TParcelas::Nenhuma,
         ColunasTributoCoop},
        {u"tabSofisaTributo", TCodificacao::CnpjDois, TServico::Nenhum, TParcelas::Nenhuma,
         ColunasTributoCoop},
        {u"tabBanrisulTributo", TCodificacao::CnpjDois, TServico::Nenhum, TParcelas::Nenhuma,
         ColunasTributoCoop},
        {u"TabIpvaReal", TCodificacao::CnpjUm, TServico::Nenhum, TParcelas::Simples, ColunasIpva},
        {u"TabIpvaItau", TCodificacao::CnpjUm, TServico::Nenhum, TParcelas::ComDpvat, ColunasIpva},
        {u"TabIpvaSantander", TCodificacao::CnpjUm, TServico::Nenhum, TParcelas::Nenhuma,
         ColunasIpva + QStringList{u"NOVO_RENAVAM"_s}},
        {u"TabIpvaBradeco", TCodificacao::CnpjUm, TServico::Nenhum, TParcelas::ComDpvat, ColunasIpva},
    };
    return l;
}

QString TF_Titulo_Pagar_Detalhe_Modalidade::SQLTipoDocUnb()
{
    QStringList linhas;
    for (const TCodigoGps& c : CodigosGps)
        linhas << u"select "_s + QString::number(c.codigo) + u" \"Código\", '"_s +
                      QString::fromUtf16(c.descricao) + u"' \"Descrição\", '"_s + QLatin1Char(c.tipo) +
                      u"' \"Tipo documento\" from DUAL"_s;
    return u"select * from (\n"_s + linhas.join(u"\n union all\n"_s) + u")\n order by \"Tipo documento\""_s;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaConteudoTributo(const TBancoModalidade& Banco, QWidget* Folha)
{
    const TFolhaTributo* f = nullptr;
    for (const TFolhaTributo& t : FolhasTributo())
        if (Folha->objectName() == QString::fromUtf16(t.folha))
            f = &t;
    if (!f)
        return;
    db::DataSource* ds = &m_modalidades.DS_Titulo_Modalidade;
    const auto existe = [&](const QString& campo) {
        for (ui::DataEdit* e : Folha->findChildren<ui::DataEdit*>())
            if (e->DataField() == campo)
                return true;
        for (ui::DataRadioGroup* g : Folha->findChildren<ui::DataRadioGroup*>())
            if (g->DataField() == campo)
                return true;
        return false;
    };
    const QString sufixo = Folha->objectName();
    // A panel of the sheet that holds a group or columns; the sheet itself
    // when there is none.
    const auto painelDe = [&](const QString& nome, bool cria) -> QWidget* {
        if (nome.isEmpty())
            return Folha;
        if (auto* w = Folha->findChild<QWidget*>(nome))
            return w;
        if (!cria)
            return Folha;
        auto* w = ui::create<QWidget>(Folha, nome);
        new QGridLayout(w);
        Folha->layout()->addWidget(w);
        return w;
    };
    const auto grupo = [&](const QString& nome, const QString& titulo, const QString& campo,
                           const QStringList& itens, const QStringList& valores, QWidget* pai) {
        if (existe(campo))
            return;
        auto* r = ui::create<ui::DataRadioGroup>(pai, nome + sufixo);
        r->setTitle(titulo);
        r->setItems(itens);
        r->setValues(valores);
        r->setDataSource(ds);
        r->setDataField(campo);
        pai->layout()->addWidget(r);
    };
    const bool tributo = sufixo == Banco.folhaTributo;
    QWidget* servico = painelDe(tributo ? Banco.paineisTributo.value(9) : QString(), false);
    const QStringList contribuintes{u"CNPJ"_s,         u"CPF"_s,    u"NIT / PIS / PASEP"_s, u"CEI"_s, u"NB"_s,
                                    u"Nº do Título"_s, u"DEBCAD"_s, u"REFERÊNCIA"_s};
    const QStringList codigos =
        f->codificacao == TCodificacao::CnpjUm
            ? QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s}
            : QStringList{u"2"_s, u"1"_s, u"3"_s, u"4"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s};
    grupo(u"rgTipoContribuinte"_s, u"Identificação do Contribuinte"_s, u"TIPO_CONTRIBUINTE"_s, contribuintes,
          codigos, Folha);
    if (f->servico == TServico::Consulta)
        grupo(u"rgFinalidadeTributo"_s, u"Tipo do Serviço"_s, u"FINALIDADE_DOC"_s,
              {u"Consulta de Tributos a pagar"_s, u"Pagamento de Contas, Tributos e Impostos"_s,
               u"Pagamento Benefícios"_s, u"Pagamentos Diversos"_s},
              {u"14"_s, u"22"_s, u"90"_s, u"98"_s}, servico);
    else if (f->servico == TServico::Tributos)
        grupo(u"rgFinalidadeTributo"_s, u"Tipo do Serviço"_s, u"FINALIDADE_DOC"_s,
              {u"Pagamento de Tributos"_s, u"Pagamento Benefícios"_s, u"Pagamentos Diversos"_s},
              {u"22"_s, u"90"_s, u"98"_s}, servico);
    if (f->parcelas != TParcelas::Nenhuma) {
        QStringList itens{u"Parcela Única com Desconto"_s, u"Parcela Única sem Desconto"_s};
        QStringList valores{u"1"_s, u"2"_s};
        for (int i = 1; i <= 6; ++i) {
            itens << u"Parcela Nº "_s + QString::number(i);
            valores << QString::number(i + 2);
        }
        if (f->parcelas == TParcelas::ComDpvat) {
            itens.prepend(u"Pagamento de DPVAT"_s);
            valores.prepend(u"0"_s);
        }
        grupo(u"rgParcelaIpva"_s, u"Parcela"_s, u"NUMERO_PARCELA_NOTIFICACAO"_s, itens, valores,
              painelDe(u"pnlParcelaIpva"_s + Banco.sufixo, true));
    }
    auto* painel = ui::create<QWidget>(Folha, u"pnlColunas"_s + sufixo);
    new QGridLayout(painel);
    // The FGTS columns go in the bank's FGTS panel, which its arrangement
    // shows only for an FGTS payment.
    const QStringList colunasFgts{u"ID_FGTS"_s, u"NUMERO_LACRE_CONECT_SOCIAL"_s,
                                  u"DIGITO_LACRE_CONECT_SOCIAL"_s};
    QWidget* fgts = tributo && !Banco.painelFgts.isEmpty() ? painelDe(Banco.painelFgts, true) : painel;
    for (const QString& c : f->colunas) {
        if (existe(c))
            continue;
        QWidget* pai = colunasFgts.contains(c) ? fgts : painel;
        auto* g = qobject_cast<QGridLayout*>(pai->layout());
        const int l = g->rowCount();
        g->addWidget(new QLabel(Rotulo(c), pai), l, 0);
        auto* e = ui::create<ui::DataEdit>(pai, u"db"_s + c + sufixo);
        e->setDataSource(ds);
        e->setDataField(c);
        if (f->maiusculas)
            e->setCharCase(ui::CharCase::ecUpperCase);
        g->addWidget(e, l, 1);
    }
    Folha->layout()->addWidget(painel);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaTributoInss(const TBancoModalidade& Banco, QWidget* Folha)
{
    db::DataSource* ds = &m_modalidades.DS_Titulo_Modalidade;
    const auto linha = [&](const QString& nome, const QString& rotulo, const QString& campo,
                           const QString& nomePainel = {}) {
        auto* painel = ui::create<QWidget>(Folha, nomePainel.isEmpty() ? u"pnl"_s + nome : nomePainel);
        auto* g = new QGridLayout(painel);
        g->addWidget(new QLabel(rotulo, painel), 0, 0);
        auto* e = ui::create<ui::DataEdit>(painel, nome);
        e->setDataSource(ds);
        e->setDataField(campo);
        g->addWidget(e, 0, 1);
        Folha->layout()->addWidget(painel);
        return e;
    };
    for (const TInss& i : EditsInss)
        if (i.edit && Banco.sufixo == QString::fromUtf16(i.sufixo) &&
            Folha->objectName() == (i.folha ? QString::fromUtf16(i.folha) : Banco.folhas.value(3).first)) {
            ui::DataEdit* e =
                linha(QString::fromUtf16(i.edit), QString::fromUtf16(i.rotulo),
                      u"CODIGO_PARAMETRO_PAG_INSS"_s, i.painel ? QString::fromUtf16(i.painel) : QString());
            auto* d = ui::create<ui::DataEdit>(e->parentWidget(), u"dbDescricaoInss"_s + Banco.sufixo);
            d->setDataSource(ds);
            d->setDataField(u"DESCRICAO_PARAMETRO_PAG_INSS"_s);
            ui::setReadOnly(d, true);
            qobject_cast<QGridLayout*>(e->parentWidget()->layout())->addWidget(d, 0, 2);
        }
    if (Folha->objectName() == u"TabTributoUnb") {
        auto* receita =
            linha(u"dbeCodReceitaUnb"_s, u"Código Receita (Tributo)"_s, u"CODIGO_RECEITA_TRIBUTO"_s);
        receita->setCharCase(ui::CharCase::ecUpperCase);
        auto* documento =
            linha(u"dbeTipoDocUnb"_s, u"Tipo Documento"_s, u"TIPO_DOCUMENTO"_s, u"pnlTipoDocumentoTribUnb"_s);
        documento->setCharCase(ui::CharCase::ecUpperCase);
        const auto gps = [this](QWidget* edit, const QString& botao, int resultado, const char* campo) {
            QToolButton* b = BotaoJunto(edit, botao);
            ui::events(b).OnClick = [this, edit, resultado, campo](QObject*) {
                edit->setFocus();
                const rtl::Variant v = Pesquisa(SQLTipoDocUnb(), resultado, false);
                if (!v.isNull() && Editando(Linha()))
                    Campo(campo).SetAsString(v.toString());
            };
            ui::events(edit).OnKeyDown = [b](QObject*, int& Key, Qt::KeyboardModifiers) {
                if (Key == Qt::Key_F3 && ui::isShown(b))
                    b->click();
            };
        };
        gps(receita, u"psqCodPagGPSUnb"_s, 1, "CODIGO_RECEITA_TRIBUTO");
        gps(documento, u"psqTipoDocUnb"_s, 3, "TIPO_DOCUMENTO");
    }
    for (const auto& [folha, nome] : CaixasFgts)
        if (Folha->objectName() == QString::fromUtf16(folha)) {
            auto* fgts = ui::create<ui::DataCheckBox>(Folha, QString::fromUtf16(nome));
            fgts->setText(u"Pagamento de FGTS"_s);
            fgts->setValueChecked(u"1"_s);
            fgts->setValueUnchecked(u"0"_s);
            fgts->setDataSource(ds);
            fgts->setDataField(u"PAGAMENTO_FGTS"_s);
            Folha->layout()->addWidget(fgts);
            connect(fgts, &QCheckBox::clicked, this,
                    [this] { ui::guard([this] { cxDBCheckBox1PropertiesChange(); }); });
        }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LigaInss()
{
    for (ui::DataEdit* e : findChildren<ui::DataEdit*>()) {
        if (e->DataField() != u"CODIGO_PARAMETRO_PAG_INSS")
            continue;
        QString botao = u"psqCodigoPagamento"_s + e->objectName();
        for (const TInss& i : EditsInss)
            if (e->objectName() == (i.edit ? QString::fromUtf16(i.edit)
                                           : u"dbCODIGO_PARAMETRO_PAG_INSS"_s + QString::fromUtf16(i.sufixo)))
                botao = QString::fromUtf16(i.botao);
        QToolButton* b = BotaoJunto(e, botao);
        const bool hsbc = e->objectName() == u"DBEdit11";
        ui::events(e).OnExit = [this, hsbc](QObject*) {
            if (hsbc)
                DBEdit11Exit();
            else
                CodigoPagamentoInssExit();
        };
        ui::events(b).OnClick = [this, e](QObject*) {
            e->setFocus();
            const rtl::Variant v =
                Pesquisa(u"select /*PRG #6018 */ CODIGO \"Código\", SUBSTR(DESCRICAO, 1, 250) \"Descrição\"\n"
                         u"  from KORDA_RH.PARAMETRO_PAGAMENTO_INSS\n"
                         u" where DESCRICAO like :WordSearch"_s,
                         1, true);
            if (v.isNull() || !Editando(Linha()))
                return;
            Campo("CODIGO_PARAMETRO_PAG_INSS").SetAsFloat(v.toFloat());
            ui::events(e).OnExit(e);
        };
        ui::events(e).OnKeyDown = [b, hsbc](QObject*, int& Key, Qt::KeyboardModifiers) {
            if (Key == Qt::Key_F3 && (hsbc || (b->isEnabled() && ui::isShown(b))))
                b->click();
        };
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoPagamentoInssExit()
{
    const db::Field& codigo = Campo("CODIGO_PARAMETRO_PAG_INSS");
    if (codigo.IsNull() || codigo.AsString().trimmed().toLongLong() == 0 || !Editando(Linha()))
        return;
    try {
        db::Query q(&DataModule_Library->Database1);
        q.SQL.SetText(u"select /*PRG #6018 */ ID_PARAMETRO_PAGAMENTO_INSS, DESCRICAO\n"
                      u"  from KORDA_RH.PARAMETRO_PAGAMENTO_INSS\n"
                      u" where CODIGO = :CODIGO_PARAMETRO_PAG_INSS"_s);
        q.ParamByName(u"CODIGO_PARAMETRO_PAG_INSS"_s).SetAsInteger(codigo.AsString().trimmed().toLongLong());
        q.Open();
        if (!q.IsEmpty()) {
            Campo("ID_PARAMETRO_PAGAMENTO_INSS")
                .SetValue(q.FieldByName(u"ID_PARAMETRO_PAGAMENTO_INSS"_s).Value());
            Campo("DESCRICAO_PARAMETRO_PAG_INSS").SetValue(q.FieldByName(u"DESCRICAO"_s).Value());
            return;
        }
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception&) {
        return;
    }
    ui::MessageDlg(u"Atenção! \rCódigo de Pagamento não localizado!"_s, ui::mtError, ui::mbOK);
    Campo("ID_PARAMETRO_PAGAMENTO_INSS").Clear();
    Campo("DESCRICAO_PARAMETRO_PAG_INSS").Clear();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit11Exit()
{
    const db::Field& codigo = Campo("CODIGO_PARAMETRO_PAG_INSS");
    if (codigo.IsNull() || codigo.AsString().trimmed().toLongLong() == 0 || !Editando(Linha()))
        return;
    const QString tabela = u"KORDA_RH.PARAMETRO_PAGAMENTO_INSS"_s;
    const rtl::Variant valor(QString::number(codigo.AsString().trimmed().toLongLong()));
    Campo("DESCRICAO_PARAMETRO_PAG_INSS")
        .SetAsString(BuscaValorCampo(tabela, u"DESCRICAO"_s, u"CODIGO"_s, QString(), valor).toString());
    // A code not found keeps the key it had.
    const rtl::Variant id =
        BuscaValorCampo(tabela, u"ID_PARAMETRO_PAGAMENTO_INSS"_s, u"CODIGO"_s, QString(), valor);
    if (!id.isNull() && !id.toString().isEmpty())
        Campo("ID_PARAMETRO_PAGAMENTO_INSS").SetAsFloat(id.toFloat());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::cxDBCheckBox1PropertiesChange()
{
    if (!Editando(Linha()))
        return;
    if (Novo() && Campo("PAGAMENTO_FGTS").AsInteger() == 1)
        Campo("TIPO_CONTRIBUINTE").SetAsInteger(2);
    AjustaTelaModalidade();
}
