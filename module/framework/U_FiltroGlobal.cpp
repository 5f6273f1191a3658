#include "module/framework/U_FiltroGlobal.h"

#include "module/framework/U_BancoFramework.h"
#include "module/framework/U_FiltroGlobal_Criterio.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

TF_FiltroGlobal* F_FiltroGlobal = nullptr;

namespace {

struct Comparacao {
    const char16_t* simbolo;
    const char16_t* titulo;
};

// Operator buttons by caption: the text appended and the input box's title.
const Comparacao* ComparacaoDe(const QString& simbolo)
{
    static const Comparacao tabela[] = {
        {u"=", u"Valor igual a"}, {u"<>", u"Diferente de"},     {u"<", u"Menor que"},
        {u">", u"Maior que"},     {u"<=", u"Menor ou igual a"}, {u">=", u"Maior ou igual a"},
    };
    for (const Comparacao& c : tabela)
        if (simbolo == QStringView(c.simbolo))
            return &c;
    return nullptr;
}

QToolButton* Botao(QWidget* parent, const QString& nome, const QString& texto, const QString& dica = {})
{
    auto* b = ui::create<QToolButton>(parent, nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QString SemDesc(const QString& item)
{
    static const QString desc = QStringLiteral(" desc");
    return item.endsWith(desc) ? item.left(item.size() - desc.size()) : item;
}

} // namespace

TF_FiltroGlobal::TF_FiltroGlobal(QWidget* AOwner)
    : ui::Form(AOwner)
    , TToolBarStrip(CriaBarraFerramentas(this))
{
    setObjectName(QStringLiteral("F_FiltroGlobal"));
    setWindowTitle(QStringLiteral("Filtro"));
    resize(477, 348);
    B_OK = AdicionaBotao(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    B_Cancela = AdicionaBotao(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});

    auto* paginas = ui::create<ui::PageControl>(Panel_Client, QStringLiteral("PageControl1"));
    PageControl1 = paginas;
    auto* clientLayout = new QVBoxLayout(Panel_Client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(paginas);

    TabSheet1 = ui::create<QWidget>(paginas, QStringLiteral("TabSheet1"));
    paginas->addPage(TabSheet1, QStringLiteral("Critério de Seleção"));
    auto* criterio = new QGridLayout(TabSheet1);
    criterio->addWidget(ui::create<QLabel>(TabSheet1, QStringLiteral("Label1")), 0, 0);
    criterio->addWidget(ui::create<QLabel>(TabSheet1, QStringLiteral("Label2")), 0, 1);
    findControl<QLabel>(QStringLiteral("Label1"))->setText(QStringLiteral("Campos disponíveis"));
    findControl<QLabel>(QStringLiteral("Label2"))->setText(QStringLiteral("Critério"));
    ListFieldWhere = ui::create<QListWidget>(TabSheet1, QStringLiteral("ListFieldWhere"));
    ListFieldWhere->setSortingEnabled(true);
    MemoWhere = ui::create<QPlainTextEdit>(TabSheet1, QStringLiteral("MemoWhere"));
    criterio->addWidget(ListFieldWhere, 1, 0);
    criterio->addWidget(MemoWhere, 1, 1);
    auto* botoesMemo = new QHBoxLayout;
    SpeedButton1 = Botao(TabSheet1, QStringLiteral("SpeedButton1"), QStringLiteral("&Limpar"));
    SpeedButton2 = Botao(TabSheet1, QStringLiteral("SpeedButton2"), QStringLiteral("&Restaurar"));
    botoesMemo->addWidget(SpeedButton1);
    botoesMemo->addWidget(SpeedButton2);
    criterio->addLayout(botoesMemo, 2, 1);

    GroupBox1 = ui::create<QGroupBox>(TabSheet1, QStringLiteral("GroupBox1"));
    GroupBox1->setTitle(QStringLiteral("Operadores"));
    auto* operadores = new QGridLayout(GroupBox1);
    struct Def {
        QToolButton** botao;
        const char* nome;
        QString texto;
        QString dica;
    };
    const Def defs[] = {
        {&SpeedButton3, "SpeedButton3", QStringLiteral("="), QStringLiteral("Igual")},
        {&SpeedButton4, "SpeedButton4", QStringLiteral("("), QStringLiteral("Abre Parênteses")},
        {&SpeedButton5, "SpeedButton5", QStringLiteral(")"), QStringLiteral("Fecha Parênteses")},
        {&SpeedButton6, "SpeedButton6", QStringLiteral("<>"), QStringLiteral("Diferente")},
        {&SpeedButton7, "SpeedButton7", QStringLiteral("Iniciado por"), {}},
        {&SpeedButton8, "SpeedButton8", QStringLiteral("OU"), {}},
        {&SpeedButton9, "SpeedButton9", QStringLiteral("E"), {}},
        {&SpeedButton10, "SpeedButton10", QStringLiteral("Finalizado por"), {}},
        {&SpeedButton11, "SpeedButton11", QStringLiteral("Contendo"), {}},
        {&SpeedButton12, "SpeedButton12", QStringLiteral("Período"), {}},
        {&SpeedButton13, "SpeedButton13", QStringLiteral("<="), QStringLiteral("Menor ou Igual")},
        {&SpeedButton14, "SpeedButton14", QStringLiteral("<"), QStringLiteral("Menor")},
        {&SpeedButton15, "SpeedButton15", QStringLiteral(">="), QStringLiteral("Maior ou Igual")},
        {&SpeedButton16, "SpeedButton16", QStringLiteral(">"), QStringLiteral("Maior")},
    };
    int i = 0;
    for (const Def& d : defs) {
        *d.botao = Botao(GroupBox1, QString::fromUtf8(d.nome), d.texto, d.dica);
        operadores->addWidget(*d.botao, i / 4, i % 4);
        ++i;
    }
    criterio->addWidget(GroupBox1, 3, 0, 1, 2);

    TabSheet2 = ui::create<QWidget>(paginas, QStringLiteral("TabSheet2"));
    paginas->addPage(TabSheet2, QStringLiteral("Classificação"));
    auto* ordem = new QGridLayout(TabSheet2);
    auto* label3 = ui::create<QLabel>(TabSheet2, QStringLiteral("Label3"));
    label3->setText(QStringLiteral("Campos disponíveis"));
    auto* label4 = ui::create<QLabel>(TabSheet2, QStringLiteral("Label4"));
    label4->setText(QStringLiteral("Classificar por"));
    ListFieldOrder = ui::create<QListWidget>(TabSheet2, QStringLiteral("ListFieldOrder"));
    ListFieldOrder->setSortingEnabled(true);
    ListFieldOrderSelect = ui::create<QListWidget>(TabSheet2, QStringLiteral("ListFieldOrderSelect"));
    B_adiciona = Botao(TabSheet2, QStringLiteral("B_adiciona"), QStringLiteral("&Adiciona >>"));
    B_Remove = Botao(TabSheet2, QStringLiteral("B_Remove"), QStringLiteral("<< &Remove"));
    ckDesc = ui::create<QCheckBox>(TabSheet2, QStringLiteral("ckDesc"));
    ckDesc->setText(QStringLiteral("Decrescente"));
    auto* meio = new QVBoxLayout;
    meio->addWidget(B_adiciona);
    meio->addWidget(B_Remove);
    meio->addWidget(ckDesc);
    ordem->addWidget(label3, 0, 0);
    ordem->addWidget(label4, 0, 2);
    ordem->addWidget(ListFieldOrder, 1, 0);
    ordem->addLayout(meio, 1, 1);
    ordem->addWidget(ListFieldOrderSelect, 1, 2);

    LigaClique(SpeedButton1, ui::method(this, &TF_FiltroGlobal::SpeedButton1Click));
    LigaClique(SpeedButton2, ui::method(this, &TF_FiltroGlobal::SpeedButton2Click));
    for (QToolButton* b : {SpeedButton4, SpeedButton5, SpeedButton8, SpeedButton9})
        LigaClique(b, ui::method(this, &TF_FiltroGlobal::OperadorLogicoClick));
    for (QToolButton* b :
         {SpeedButton3, SpeedButton6, SpeedButton13, SpeedButton14, SpeedButton15, SpeedButton16})
        LigaClique(b, ui::method(this, &TF_FiltroGlobal::ComparacaoClick));
    for (QToolButton* b : {SpeedButton7, SpeedButton10, SpeedButton11})
        LigaClique(b, ui::method(this, &TF_FiltroGlobal::PadraoClick));
    LigaClique(SpeedButton12, ui::method(this, &TF_FiltroGlobal::SpeedButton12Click));
    LigaClique(B_adiciona, ui::method(this, &TF_FiltroGlobal::B_adicionaClick));
    LigaClique(B_Remove, ui::method(this, &TF_FiltroGlobal::B_RemoveClick));
    LigaClique(B_OK, ui::method(this, &TF_FiltroGlobal::B_OKClick));
    LigaClique(B_Cancela, ui::method(this, &TF_FiltroGlobal::B_CancelaClick));
    ui::events(ListFieldOrder).OnDblClick = ui::method(this, &TF_FiltroGlobal::B_adicionaClick);
    ui::events(ListFieldOrderSelect).OnDblClick = ui::method(this, &TF_FiltroGlobal::B_RemoveClick);
}

TF_FiltroGlobal::~TF_FiltroGlobal() = default;

QString TF_FiltroGlobal::Filtro(db::Query& MainTable, bool Oculto)
{
    MTable = &MainTable;
    ParametersValues.clear();
    ParametersCount = MainTable.ParamCount();
    for (int i = 0; i < ParametersCount; ++i) {
        const db::Param& p = MainTable.Params[i];
        ParametersValues.push_back({p.Value(), p.Name(), p.DataType()});
    }

    const QStringList campos = MainTable.FieldNames();
    ListFieldWhere->clear();
    ListFieldWhere->addItems(campos);
    QStringList escolhidos;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        escolhidos << ListFieldOrderSelect->item(i)->text();
    ListFieldOrder->clear();
    for (const QString& campo : campos)
        if (!escolhidos.contains(campo) && !escolhidos.contains(campo + QStringLiteral(" desc")))
            ListFieldOrder->addItem(campo);

    StrWhere = MemoWhere->toPlainText();
    ResultCommand.clear();
    if (Oculto) {
        if (!ExecutaOK())
            rtl::Abort();
        return ResultCommand;
    }
    return ShowModal() == ui::mrOk ? ResultCommand : MainTable.SQL.Text();
}

QString TF_FiltroGlobal::OrdemCommaText() const
{
    QStringList itens;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        itens << ListFieldOrderSelect->item(i)->text();
    return CommaText(itens);
}

void TF_FiltroGlobal::SetOrdemCommaText(const QString& Texto)
{
    ListFieldOrderSelect->clear();
    ListFieldOrderSelect->addItems(LeCommaText(Texto));
}

QString TF_FiltroGlobal::CampoSelecionado() const
{
    const QListWidgetItem* item = ListFieldWhere->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

db::FieldType TF_FiltroGlobal::TipoCampo(const QString& Campo) const
{
    const db::Field* f = MTable ? MTable->FindField(Campo) : nullptr;
    return f ? f->DataType() : db::FieldType::String;
}

void TF_FiltroGlobal::Acrescenta(const QString& Texto)
{
    MemoWhere->setPlainText(MemoWhere->toPlainText() + Texto);
}

void TF_FiltroGlobal::SpeedButton1Click(QObject*)
{
    MemoWhere->clear();
}

void TF_FiltroGlobal::SpeedButton2Click(QObject*)
{
    MemoWhere->setPlainText(StrWhere);
}

void TF_FiltroGlobal::OperadorLogicoClick(QObject* Sender)
{
    const QString texto = static_cast<QToolButton*>(Sender)->text();
    if (texto == u"E")
        Acrescenta(QStringLiteral(" AND "));
    else if (texto == u"OU")
        Acrescenta(QStringLiteral(" OR "));
    else
        Acrescenta(u' ' + texto + u' ');
}

void TF_FiltroGlobal::ComparacaoClick(QObject* Sender)
{
    const QString simbolo = static_cast<QToolButton*>(Sender)->text();
    const Comparacao* c = ComparacaoDe(simbolo);
    QString valor;
    if (!ui::InputQuery(QString::fromUtf16(c->titulo), QStringLiteral("Valor"), valor))
        return;
    const QString campo = CampoSelecionado();
    if (campo.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Selecione um campo disponível!"), ui::mtError, ui::mbOK);
        return;
    }
    if (valor.isEmpty())
        return;
    try {
        Acrescenta(u' ' + NomeEntreAspas(campo) + u' ' + simbolo + u' ' +
                   FormataValorFiltro(TipoCampo(campo), valor));
    } catch (const ValorFiltroInvalido& e) {
        ui::MessageDlg(e.Mensagem, ui::mtError, ui::mbOK);
    }
}

void TF_FiltroGlobal::PadraoClick(QObject* Sender)
{
    const QString nomeBotao = static_cast<QToolButton*>(Sender)->text();
    const QString campo = CampoSelecionado();
    if (campo.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum campo foi selecionado !"), ui::mtError, ui::mbOK);
        return;
    }
    QString valor;
    if (!ui::InputQuery(nomeBotao, QStringLiteral("Valor"), valor) || valor.isEmpty())
        return;
    const QString v = valor.trimmed();
    const QString padrao = nomeBotao == u"Iniciado por" ? QString(v + u'%')
                           : nomeBotao == u"Contendo"   ? QString(u'%' + v + u'%')
                                                        : QString(u'%' + v);
    Acrescenta(u' ' + NomeEntreAspas(campo) + QStringLiteral(" like ") + LiteralTexto(padrao));
}

void TF_FiltroGlobal::SpeedButton12Click(QObject*)
{
    const QString campo = CampoSelecionado();
    if (campo.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Selecione um campo disponível!"), ui::mtError, ui::mbOK);
        return;
    }
    QString inicial;
    QString final;
    if (!ui::InputQuery(QStringLiteral("Período"), QStringLiteral("Valor Inicial"), inicial) ||
        !ui::InputQuery(QStringLiteral("Período"), QStringLiteral("Valor Final"), final))
        return;
    try {
        const db::FieldType tipo = TipoCampo(campo);
        Acrescenta(u' ' + NomeEntreAspas(campo) + QStringLiteral(" BETWEEN ") +
                   FormataValorFiltro(tipo, inicial) + QStringLiteral(" AND ") +
                   FormataValorFiltro(tipo, final));
    } catch (const ValorFiltroInvalido& e) {
        ui::MessageDlg(e.Mensagem, ui::mtError, ui::mbOK);
    }
}

void TF_FiltroGlobal::B_adicionaClick(QObject*)
{
    QListWidgetItem* item = ListFieldOrder->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString campo = item->text();
    delete ListFieldOrder->takeItem(ListFieldOrder->row(item));
    ListFieldOrderSelect->addItem(ckDesc->isChecked() ? campo + QStringLiteral(" desc") : campo);
}

void TF_FiltroGlobal::B_RemoveClick(QObject*)
{
    QListWidgetItem* item = ListFieldOrderSelect->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString campo = SemDesc(item->text());
    delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(item));
    ListFieldOrder->addItem(campo);
}

bool TF_FiltroGlobal::ExecutaOK()
{
    QStringList itens;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        itens << ListFieldOrderSelect->item(i)->text();
    const QString memo = MemoWhere->toPlainText();
    const QString condicao = CondicaoFiltro(memo, CONDICAO_EXTRA);
    const QString ordem = itens.isEmpty() ? QString() : AjustaOrdemDecrescente(itens);
    ResultCommand = ComandoFiltro(SQL_MAINTABLE, condicao, ordem);

    QString erro;
    if (!CondicaoIsolada(memo)) {
        erro = QStringLiteral("O critério deve ser uma única condição, sem ';', comentários, colchetes, "
                              "crases, caracteres nulos ou parênteses e aspas sem par.");
    } else {
        try {
            db::Query Query1(&BancoFramework());
            Query1.SQL.Add(ComandoTesteFiltro(SQL_MAINTABLE, condicao, ordem));
            for (const TValorParametroFiltro& p : ParametersValues)
                if (db::Param* q = Query1.Params.FindParam(p.Nome)) {
                    q->SetValue(p.Valor);
                    q->SetDataType(p.Tipo);
                }
            Query1.Open();
            Query1.Close();
        } catch (const db::DbError& e) {
            erro = e.text();
        }
    }
    if (erro.isEmpty())
        return true;
    ui::MessageDlg(QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r") +
                       erro,
                   ui::mtError, ui::mbOK);
    return false;
}

void TF_FiltroGlobal::B_OKClick(QObject*)
{
    if (!ExecutaOK())
        rtl::Abort();
    setModalResult(ui::mrOk);
}

void TF_FiltroGlobal::B_CancelaClick(QObject*)
{
    setModalResult(ui::mrCancel);
}
