#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"

#include "module/framework/U_PesquisaGlobal.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos_SQL.h"
#include "module/invoice_editor/U_Nota_Entrada_Partes.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using rtl::Variant;

namespace {

// Light yellow: red 255, green 255, blue 128 ($00BBGGRR).
constexpr ui::TColor kLiberado = 0x80FFFF;

void pinta(QWidget* w, bool habilita)
{
    w->setEnabled(habilita);
    ui::setControlColor(w, habilita ? ui::clWindow : ui::clMenu);
}

} // namespace

TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo(
    TNota_Entrada_Impostos& secao)
    : TF_DetailGrid2(nullptr)
    , Secao(secao)
{
    setObjectName(u"F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo"_s);
    setWindowTitle(u"Detalhes Imposto"_s);
    CriaControles();
    FirstTabField = DBEdit4;
    // The taxation follows the stored line in the same unit of work.
    OnCommit = [this](bool exclusao) {
        if (exclusao)
            return;
        db::Params p;
        p.CreateParam(u"sequencial_nota"_s).SetValue(Variant(Secao.ChaveNota()));
        Secao.Banco().Execute(
            u"BEGIN\n  KORDA_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM(:sequencial_nota);\nEND;"_s, p);
    };
}

TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::~TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo()
{
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* dados = dynamic_cast<ui::DataAware*>(w))
            dados->setDataSource(nullptr);
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::CriaControles()
{
    db::DataSource* ds = &Secao.DS_Outra_Tributacao;
    auto* cliente = new QVBoxLayout(Panel_Client);
    auto* corpo = ui::create<QWidget>(Panel_Client, u"PanelImposto"_s);
    auto* grade = new QGridLayout(corpo);
    cliente->addWidget(corpo);
    const auto rotulo = [&](QWidget* pai, const QString& texto) {
        auto* l = new QLabel(pai);
        l->setText(texto);
        return l;
    };
    const auto edit = [&](QWidget* pai, const QString& nome, const QString& campo) {
        auto* e = ui::create<ui::DataEdit>(pai, nome);
        e->setDataSource(ds);
        e->setDataField(campo);
        return e;
    };
    DBEdit4 = edit(corpo, u"DBEdit4"_s, u"CODIGO_TIPO_IMPOSTO"_s);
    b_imposto = nota_entrada::CriaBotaoPesquisa(corpo, u"b_imposto"_s, DBEdit4);
    DBText3 = nota_entrada::CriaTexto(corpo, u"DBText3"_s, ds, u"NOME_IMPOSTO"_s);
    grade->addWidget(rotulo(corpo, u"Imposto"_s), 0, 0);
    grade->addWidget(DBEdit4, 0, 1);
    grade->addWidget(b_imposto, 0, 2);
    grade->addWidget(DBText3, 0, 3);

    PanelCodigoRetencao = ui::create<QWidget>(corpo, u"PanelCodigoRetencao"_s);
    auto* retencao = new QHBoxLayout(PanelCodigoRetencao);
    retencao->setContentsMargins(0, 0, 0, 0);
    DBEdit5 = edit(PanelCodigoRetencao, u"DBEdit5"_s, u"CODIGO_RETENCAO"_s);
    b_CodigoRetencao = nota_entrada::CriaBotaoPesquisa(PanelCodigoRetencao, u"b_CodigoRetencao"_s, DBEdit5);
    DBText1 = nota_entrada::CriaTexto(PanelCodigoRetencao, u"DBText1"_s, ds, u"DESCRICAO_CODIGO_RETENCAO"_s);
    retencao->addWidget(rotulo(PanelCodigoRetencao, u"Código Retenção"_s));
    retencao->addWidget(DBEdit5);
    retencao->addWidget(b_CodigoRetencao);
    retencao->addWidget(DBText1, 1);
    grade->addWidget(PanelCodigoRetencao, 1, 0, 1, 4);
    ui::setShown(PanelCodigoRetencao, false);

    DBEdit1 = edit(corpo, u"DBEdit1"_s, u"BASE_CALCULO"_s);
    DBEdit2 = edit(corpo, u"DBEdit2"_s, u"ALIQUOTA"_s);
    DBEdit3 = edit(corpo, u"DBEdit3"_s, u"IMPOSTO_CREDITADO"_s);
    grade->addWidget(rotulo(corpo, u"Base Cálculo"_s), 2, 0);
    grade->addWidget(DBEdit1, 2, 1);
    grade->addWidget(rotulo(corpo, u"Alíquota %"_s), 3, 0);
    grade->addWidget(DBEdit2, 3, 1);
    grade->addWidget(rotulo(corpo, u"Valor"_s), 4, 0);
    grade->addWidget(DBEdit3, 4, 1);
    chkLiberadoImposto = ui::create<ui::DataCheckBox>(corpo, u"chkLiberadoImposto"_s);
    chkLiberadoImposto->setToolTip(u"Alterar o valor do imposto"_s);
    chkLiberadoImposto->setValueChecked(u"1"_s);
    chkLiberadoImposto->setValueUnchecked(u"0"_s);
    chkLiberadoImposto->setDataSource(ds);
    chkLiberadoImposto->setDataField(u"LIBERADO_IMPOSTO_CREDITADO"_s);
    grade->addWidget(chkLiberadoImposto, 4, 2);

    ui::events(DBEdit4).OnExit = [this](QObject* s) { DBEdit4Exit(s); };
    ui::events(DBEdit5).OnExit = [this](QObject* s) { DBEdit5Exit(s); };
    ui::events(DBEdit1).OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    ui::events(DBEdit2).OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    ui::events(b_imposto).OnClick = [this](QObject* s) { b_impostoClick(s); };
    ui::events(b_CodigoRetencao).OnClick = [this](QObject* s) { b_CodigoRetencaoClick(s); };
    ui::events(chkLiberadoImposto).OnClick = [this](QObject* s) { chkLiberadoImpostoClick(s); };
}

bool TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::Editando() const
{
    return MainTable &&
           (MainTable->State() == db::DataSetState::Edit || MainTable->State() == db::DataSetState::Insert);
}

bool TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::Fechada() const
{
    const QString situacao = Secao.Nota("SITUACAO").AsString();
    return situacao == u"F" || situacao == u"C";
}

double TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::Campo(const char* nome) const
{
    return MainTable->FieldByName(QString::fromUtf8(nome)).AsFloat();
}

QString TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::TiposExcluidos() const
{
    return Secao.Nota("EH_FRETE").AsInteger() != 0 ? u"1, 2"_s : u"1, 2, 3, 4, 8, 11"_s;
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::Trava(bool fechada)
{
    for (QAction* a : {Adiciona1, Novo1, Grava1, Modifica1})
        if (a)
            a->setEnabled(!fechada);
    for (QToolButton* b : {B_Novo, B_Grava})
        b->setEnabled(!fechada);
    if (fechada) {
        for (QWidget* w : std::initializer_list<QWidget*>{DBEdit4, DBEdit5, DBEdit1, DBEdit2, DBEdit3})
            pinta(w, false);
        for (QWidget* w : std::initializer_list<QWidget*>{b_imposto, b_CodigoRetencao, chkLiberadoImposto})
            w->setEnabled(false);
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, DBEdit2, DBEdit3})
        pinta(w, true);
    chkLiberadoImposto->setEnabled(true);
    const bool inserindo = MainTable->State() == db::DataSetState::Insert;
    pinta(DBEdit4, inserindo);
    pinta(DBEdit5, inserindo);
    b_imposto->setEnabled(inserindo);
    b_CodigoRetencao->setEnabled(inserindo);
    if (!inserindo && MainTable->FieldByName(u"TIPO_ALIQUOTA_IMP_RETENCAO"_s).AsString() == u"F")
        pinta(DBEdit2, false);
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::FormShow(QObject* Sender)
{
    FirstTabField = DBEdit4;
    TF_DetailGrid2::FormShow(Sender);
    if (Campo("CODIGO_TIPO_IMPOSTO") > 0)
        DBEdit4Exit(this);
    Trava(Fechada());
    if (DBEdit4->isEnabled())
        nota_entrada::Foca(DBEdit4);
    else
        nota_entrada::Foca(DBEdit1);
    baseCalculo_Old = Campo("BASE_CALCULO");
    aliquota_Old = Campo("ALIQUOTA");
    baseCalculo_New = 0;
    aliquota_New = 0;
    chkLiberadoImpostoClick(chkLiberadoImposto);
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit4Exit(QObject*)
{
    if (!Editando())
        return;
    db::Query& q = *MainTable;
    const Variant tipo = q.FieldByName(u"CODIGO_TIPO_IMPOSTO"_s).Value();
    auto t = nota_entrada::Consulta(
        Secao.Banco(),
        u"SELECT TI.DESCRICAO, TI.RETENCAO_FONTE, TI.INCLUIR_DIRF, TI.TIPO_ALIQUOTA_IMP_RETENCAO,\n"
        u"       TI.ALIQUOTA_FIXA_IMP_RETENCAO, NVL(TI.PERMITIR_TODAS_CATEGORIAS, 1) "
        u"PERMITIR_TODAS_CATEGORIAS,\n"
        u"       CASE WHEN EXISTS (SELECT 1 FROM KORDA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA TC\n"
        u"                          WHERE TC.CODIGO_TIPO_IMPOSTO = TI.CODIGO_TIPO_IMPOSTO\n"
        u"                            AND TC.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA)\n"
        u"            THEN 1 ELSE 0 END POSSUI_CATEGORIA\n"
        u"  FROM KORDA_FIS.TIPO_IMPOSTO TI\n"
        u" WHERE TI.CODIGO_TIPO_IMPOSTO = :TIPO\n"
        u"   AND TI.CODIGO_TIPO_IMPOSTO NOT IN ("_s +
            TiposExcluidos() + u")"_s,
        {{u"CATEGORIA", Secao.Nota("SEQUENCIAL_CATEGORIA_ENTRADA").Value()}, {u"TIPO", tipo}});
    bool dirf = false;
    if (!t->IsEmpty()) {
        q.FieldByName(u"NOME_IMPOSTO"_s).SetValue(t->FieldByName(u"DESCRICAO"_s).Value());
        if (t->FieldByName(u"PERMITIR_TODAS_CATEGORIAS"_s).AsInteger() == 0 &&
            t->FieldByName(u"POSSUI_CATEGORIA"_s).AsInteger() == 0) {
            ui::MessageDlg(u"Atenção! Este tipo de imposto não é permitido para esta operação de entrada! "
                           u"Verifique o cadastro de Tipo Imposto!"_s,
                           ui::mtWarning, ui::mbOK);
            rtl::Abort();
        }
        if (t->FieldByName(u"TIPO_ALIQUOTA_IMP_RETENCAO"_s).AsString() == u"F") {
            pinta(DBEdit2, false);
            q.FieldByName(u"ALIQUOTA"_s).SetValue(t->FieldByName(u"ALIQUOTA_FIXA_IMP_RETENCAO"_s).Value());
        } else if (!Fechada()) {
            pinta(DBEdit2, true);
        }
        dirf = t->FieldByName(u"INCLUIR_DIRF"_s).AsInteger() == 1;
    }
    if (dirf) {
        ui::setShown(PanelCodigoRetencao, true);
        nota_entrada::Foca(DBEdit5);
    } else {
        ui::setShown(PanelCodigoRetencao, false);
        q.FieldByName(u"CODIGO_RETENCAO"_s).Clear();
        nota_entrada::Foca(DBEdit1);
    }
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::b_impostoClick(QObject*)
{
    if (!b_imposto->isEnabled())
        return;
    nota_entrada::Pesquisa<TF_PesquisaGlobal> p(F_PesquisaGlobal);
    p->Query.SQL.SetText(SQLTiposImpostoPermitidos() + u"   AND TI.CODIGO_TIPO_IMPOSTO NOT IN ("_s +
                         TiposExcluidos() + u")\n ORDER BY TI.CODIGO_TIPO_IMPOSTO"_s);
    p->Query.ParamByName(u"CODIGO_PAIS"_s)
        .SetValue(Secao.Q_Outra_Tributacao.ParamByName(u"CODIGO_PAIS"_s).Value());
    p->Query.ParamByName(u"SEQUENCIAL_CATEGORIA_ENTRADA"_s)
        .SetValue(Secao.Nota("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
    p->ResultField = 1;
    p->WordSearch = false;
    const Variant escolha = p->Open();
    if (escolha.isNull())
        return;
    MainTable->FieldByName(u"codigo_tipo_imposto"_s).SetValue(escolha);
    DBEdit4Exit(b_imposto);
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit5Exit(QObject*)
{
    if (!Editando())
        return;
    db::Query& q = *MainTable;
    if (q.FieldByName(u"CODIGO_RETENCAO"_s).AsFloat() <= 0) {
        ui::MessageDlg(u"Atenção! Código Retenção não localizado. Por favor verifique."_s, ui::mtWarning,
                       ui::mbOK);
        rtl::Abort();
    }
    auto r = nota_entrada::Consulta(
        Secao.Banco(), SQLRetencoesPermitidas() + u"   AND R.CODIGO_RETENCAO = :CODIGO"_s,
        {{u"CODIGO_TIPO_IMPOSTO", q.FieldByName(u"CODIGO_TIPO_IMPOSTO"_s).Value()},
         {u"CODIGO", q.FieldByName(u"CODIGO_RETENCAO"_s).Value()}});
    if (r->IsEmpty()) {
        ui::MessageDlg(u"Atenção! Este tipo de retenção não é permitido para este imposto! Verifique o "
                       u"cadastro de Tipo Imposto!"_s,
                       ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    q.FieldByName(u"descricao_codigo_retencao"_s).SetValue(r->Fields(1).Value());
    nota_entrada::Foca(DBEdit1);
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::b_CodigoRetencaoClick(QObject*)
{
    if (!b_CodigoRetencao->isEnabled())
        return;
    nota_entrada::Pesquisa<TF_PesquisaGlobal> p(F_PesquisaGlobal);
    p->Query.SQL.SetText(u"SELECT R.CODIGO_RETENCAO \"Código Retenção\", R.DESCRICAO \"Descrição\"\n"
                         u"  FROM KORDA_FIS.TIPO_RETENCAO_IRRF R, KORDA_FIS.TIPO_IMPOSTO_RET_PERMITIDO P\n"
                         u" WHERE P.ID_TIPO_RETENCAO_IRRF = R.ID_TIPO_RETENCAO_IRRF\n"
                         u"   AND P.CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO\n"
                         u" ORDER BY R.CODIGO_RETENCAO"_s);
    p->Query.ParamByName(u"CODIGO_TIPO_IMPOSTO"_s)
        .SetValue(MainTable->FieldByName(u"CODIGO_TIPO_IMPOSTO"_s).Value());
    p->ResultField = 1;
    p->WordSearch = false;
    const Variant escolha = p->Open();
    if (escolha.isNull())
        return;
    MainTable->FieldByName(u"codigo_retencao"_s).SetValue(escolha);
    DBEdit5Exit(b_CodigoRetencao);
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit1Exit(QObject*)
{
    if (!Editando())
        return;
    baseCalculo_New = Campo("BASE_CALCULO");
    if (baseCalculo_New != baseCalculo_Old)
        MainTable->FieldByName(u"LIBERADO_IMPOSTO_CREDITADO"_s).SetAsInteger(0);
    if (Campo("ALIQUOTA") != 0 && Campo("LIBERADO_IMPOSTO_CREDITADO") != 1)
        MainTable->FieldByName(u"IMPOSTO_CREDITADO"_s)
            .SetAsFloat(Campo("ALIQUOTA") / 100 * Campo("BASE_CALCULO"));
    baseCalculo_Old = baseCalculo_New;
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit2Exit(QObject*)
{
    if (!Editando())
        return;
    aliquota_New = Campo("ALIQUOTA");
    if (aliquota_New != aliquota_Old)
        MainTable->FieldByName(u"LIBERADO_IMPOSTO_CREDITADO"_s).SetAsInteger(0);
    if (Campo("ALIQUOTA") != 0 && Campo("LIBERADO_IMPOSTO_CREDITADO") != 1)
        MainTable->FieldByName(u"IMPOSTO_CREDITADO"_s)
            .SetAsFloat(Campo("ALIQUOTA") / 100 * Campo("BASE_CALCULO"));
    aliquota_Old = aliquota_New;
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::chkLiberadoImpostoClick(QObject*)
{
    if (!Editando())
        return;
    const bool liberado = chkLiberadoImposto->isChecked();
    MainTable->FieldByName(u"LIBERADO_IMPOSTO_CREDITADO"_s).SetAsInteger(liberado ? 1 : 0);
    ui::setReadOnly(DBEdit3, !liberado);
    ui::setControlColor(DBEdit3, liberado ? kLiberado : ui::clBtnFace);
    if (liberado)
        nota_entrada::Foca(DBEdit3);
    else
        DBEdit2Exit(chkLiberadoImposto);
}
