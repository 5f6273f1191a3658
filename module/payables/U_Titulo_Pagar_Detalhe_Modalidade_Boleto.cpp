// The boleto pages of the payment-modality form: the barcode or typed line
// of a third party's boleto, cut into the row's fields by the configuration
// of its barcode type, and the grid of those fields.
#include "module/framework/ErroConversao.h"
#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_Utilitarios_Digitos.h"
#include "module/payables/U_Modalidade_Pagamento_Bancos.h"
#include "module/payables/U_Modalidade_Pagamento_CodBarra.h"
#include "module/payables/U_Titulo_Pagar_Auxiliares.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "module/payables/U_Titulo_Pagar_Modalidade.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataControlGrid.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// FormatFloat("0.##") without thousands, with a point: the text a float
// field takes back.
QString NumeroTexto(double v)
{
    QString t = QString::number(v, 'f', 2);
    while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.')))
        t.chop(1);
    return t;
}

QToolButton* Botao(QWidget* pai, const QString& nome, const QString& texto, const QString& dica = {})
{
    auto* b = ui::create<QToolButton>(pai, nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

[[noreturn]] void Refusa(QWidget* foco, const QString& texto)
{
    ui::MessageDlg(texto, ui::mtError, ui::mbOK);
    if (foco)
        foco->setFocus();
    rtl::Abort();
}

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaGrid()
{
    Q_Grid.Name = u"Q_Grid"_s;
    Q_Grid.AddField(u"DESCRICAO_CAMPO"_s, db::FieldType::String, 100);
    Q_Grid.AddField(u"VALOR_CAMPO"_s, db::FieldType::String, 100).OnChange = [this](db::Field& f) {
        GridAlterado(f);
    };
    Q_Grid.AddField(u"NOME_CAMPO"_s, db::FieldType::String, 30);
    Q_Grid.AddField(u"ALTERADO"_s, db::FieldType::Integer);
    Q_Grid.BeforeInsert = [this](db::Dataset&) {
        if (!m_carregandoGrid)
            rtl::Abort();
    };
    Q_Grid.BeforeScroll = [this](db::Dataset&) {
        if (!m_carregandoGrid)
            SetaValorCampoBoleto(false);
    };
    Q_Grid.AfterScroll = Q_Grid.BeforeScroll;
    DS_Grid.SetDataSet(&Q_Grid);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaFolhaExtras(const TBancoModalidade& Banco, const QString& Folha,
                                                         QWidget* Pagina)
{
    CriaTributoInss(Banco, Pagina);
    CriaConteudoTributo(Banco, Pagina);
    CriaControlesArranjo(Banco, Folha, Pagina);
    CriaListasFolha(Folha, Pagina);
    if (Folha == u"tabSofisaPIX") {
        db::DataSource* ds = &m_modalidades.DS_Titulo_Modalidade;
        for (const auto& [nome, campo] : {std::pair{u"edt_Sofisa_chave_pix"_s, u"CHAVE_PIX"_s},
                                          std::pair{u"edt_sofisa_pix_qrcode"_s, u"PIX_QRCODE"_s}}) {
            auto* m = ui::create<ui::DataMemo>(Pagina, nome);
            m->setDataSource(ds);
            m->setDataField(campo);
            Pagina->layout()->addWidget(m);
        }
    }
    for (const TBoletoModalidade& b : BoletosModalidade())
        if (b.banco == Banco.codigo && b.leiaute == Banco.leiaute && b.folha == Folha)
            CriaBoleto(b, Pagina);
    for (const TTributoCodBarModalidade& t : TributosCodBarModalidade())
        if (t.banco == Banco.codigo && t.leiaute == Banco.leiaute && t.folha == Folha)
            CriaTributoCodBar(t, Pagina);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaBoleto(const TBoletoModalidade& B, QWidget* Folha)
{
    db::DataSource* ds = &m_modalidades.DS_Titulo_Modalidade;
    auto* painel = ui::create<QWidget>(Folha, u"pnlBoleto"_s + B.codBar);
    auto* g = new QGridLayout(painel);
    const auto rotulo = [&](const QString& texto, int linha) {
        auto* l = new QLabel(texto, painel);
        g->addWidget(l, linha, 0);
    };
    rotulo(u"Banco"_s, 0);
    auto* banco = ui::create<ui::DataEdit>(painel, B.bancoEdit);
    banco->setDataSource(ds);
    banco->setDataField(u"CODIGO_BANCO_FORNECEDOR"_s);
    g->addWidget(banco, 0, 1);
    g->addWidget(Botao(painel, B.pesquisaBanco, u"..."_s, u"Pesquisa Banco"_s), 0, 2);
    g->addWidget(ui::create<QLabel>(painel, B.rotuloBanco), 0, 3);
    rotulo(u"Tipo Código Barra"_s, 1);
    auto* tipo = ui::create<ui::DataEdit>(painel, B.tipo);
    tipo->setDataSource(ds);
    tipo->setDataField(u"ID_TIPO_CODBAR"_s);
    g->addWidget(tipo, 1, 1);
    QToolButton* pesquisa = Botao(painel, B.pesquisaTipo, u"..."_s, u"Pesquisa Banco"_s);
    g->addWidget(pesquisa, 1, 2);
    g->addWidget(ui::create<QLabel>(painel, B.descricaoTipo), 1, 3);
    auto* layout = ui::create<ui::DataRadioGroup>(painel, B.layout);
    layout->setTitle(u" Tipo Lay-Out "_s);
    layout->setItems({u"Código de Barra"_s, u"Linha Digitável"_s});
    layout->setItemIndex(0);
    g->addWidget(layout, 2, 0, 1, 2);
    if (B.layout == u"rg_Linha_Barra") {
        auto* l = ui::create<QLabel>(painel, u"lb_Linha_Barra"_s);
        l->setText(u"Código de Barra"_s);
        g->addWidget(l, 2, 2, 1, 2);
        ui::events(layout).OnClick = [this](QObject*) { rg_Linha_BarraClick(); };
    } else {
        ui::events(layout).OnClick = [this](QObject*) {
            if (Linha().Active())
                CarregaCamposBoleto();
        };
    }
    rotulo(u"Código de Barras"_s, 3);
    auto* codbar = ui::create<QLineEdit>(painel, B.codBar);
    codbar->setMaxLength(47);
    g->addWidget(codbar, 3, 1, 1, 2);
    QToolButton* limpa = Botao(painel, B.limpa, u"X"_s);
    g->addWidget(limpa, 3, 3);
    auto* grade = ui::create<ui::DataControlGrid>(painel, B.grade);
    grade->setRowCount(5);
    grade->setPanelHeight(24);
    auto* descricao = ui::create<ui::DataEdit>(grade->panel(), u"dbeDescricao"_s + B.campoValor);
    descricao->setDataSource(&DS_Grid);
    descricao->setDataField(u"DESCRICAO_CAMPO"_s);
    ui::setReadOnly(descricao, true);
    descricao->setGeometry(2, 2, 200, 20);
    auto* valor = ui::create<ui::DataEdit>(grade->panel(), B.campoValor);
    valor->setDataSource(&DS_Grid);
    valor->setDataField(u"VALOR_CAMPO"_s);
    valor->setGeometry(206, 2, 200, 20);
    grade->setDataSource(&DS_Grid);
    g->addWidget(grade, 4, 0, 1, 4);
    Folha->layout()->addWidget(painel);

    const TBoletoModalidade* b = &B;
    ui::events(codbar).OnExit = [this, b](QObject*) { CodBarExit(*b); };
    ui::events(codbar).OnKeyDown = [this, b](QObject*, int& Key, Qt::KeyboardModifiers) {
        CodBarKeyDown(*b, Key);
    };
    ui::events(limpa).OnClick = [codbar](QObject*) {
        codbar->clear();
        codbar->setFocus();
    };
    ui::events(tipo).OnExit = [this, b](QObject*) { TipoCodBarExit(*b); };
    ui::events(pesquisa).OnClick = [this, b](QObject*) { PesquisaTipoCodBar(*b); };
    ui::events(tipo).OnKeyDown = [this, b, tipo, pesquisa](QObject*, int& Key, Qt::KeyboardModifiers) {
        if (Key != Qt::Key_F3)
            return;
        const bool abre = b->f3Tipo == TF3TipoCodBar::EditHabilitado    ? tipo->isEnabled()
                          : b->f3Tipo == TF3TipoCodBar::BotaoHabilitado ? pesquisa->isEnabled()
                          : b->f3Tipo == TF3TipoCodBar::BotaoVisivel    ? ui::isShown(pesquisa)
                                                                        : false;
        if (abre)
            PesquisaTipoCodBar(*b);
    };
    ui::events(valor).OnExit = [this](QObject*) { SetaValorCampoBoleto(false); };
    LigaBancoBoleto(B);
}

const TBoletoModalidade* TF_Titulo_Pagar_Detalhe_Modalidade::BoletoAtual() const
{
    if (!Linha().Active())
        return nullptr;
    return BoletoModalidade(int(Campo("CODIGO_BANCO_MODALIDADE").AsInteger()), leiaute_pagfor);
}

// The checks of a barcode or typed line of a payment form that the page
// validates; a refused text keeps the focus in the edit.
void TF_Titulo_Pagar_Detalhe_Modalidade::ConfereCodBar(const TBoletoModalidade& B, const QString& Texto)
{
    const QString modalidade = Campo("MODALIDADE_PAGAMENTO").AsString();
    const bool valida = B.validaContido ? !modalidade.isEmpty() && B.valida.value(0).contains(modalidade)
                                        : B.valida.contains(modalidade);
    if (!valida || Texto.isEmpty())
        return;
    auto* edit = Controle<QLineEdit>(B.codBar);
    if (Controle<ui::DataRadioGroup>(B.layout)->ItemIndex() == 1) {
        if (Texto.size() > 47)
            Refusa(edit, u"Atenção! Quantidade de dígitos da Linha Digitável Incorreta!"_s);
        if (!ValidaLinhaDigitavel(Texto))
            Refusa(edit, u"Atenção! Linha Digitável Incorreta!\r\nDac´s da Linha Digitável não conferem!"_s);
    } else {
        if (Texto.size() > 44)
            Refusa(edit, u"Atenção! Quantidade de dígitos do Código de Barra Incorreta!"_s);
        if (!ValidaCodigoBarrasBoleto(Texto))
            Refusa(
                edit,
                u"Atenção! Código de Barra Incorreto!\r\nDígito verificador do Código de Barras não confere!"_s);
    }
    if (B.banco == 33 && Editando(Linha()))
        Campo("CODIGO_BARRA_BOLETO")
            .SetAsString(Controle<ui::DataRadioGroup>(B.layout)->ItemIndex() == 1
                             ? LinhaDigitavelParaCodBarra(Texto)
                             : Texto);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarExit(const TBoletoModalidade& B)
{
    auto* edit = Controle<QLineEdit>(B.codBar);
    const QString texto = edit->text();
    if (B.bancoObrigatorio) {
        auto* banco = Controle<QLineEdit>(B.bancoEdit);
        if (banco->text().trimmed().isEmpty() && !texto.trimmed().isEmpty()) {
            ui::MessageBox(u"Informe o banco do fornecedor/pagamento para continuar!"_s,
                           u".:: Advertência ::."_s, ui::MB_OK | ui::MB_ICONWARNING);
            banco->setFocus();
            rtl::Abort();
        }
    }
    ConfereCodBar(B, texto);
    if (Controle<ui::DataRadioGroup>(B.layout)->ItemIndex() == 1) {
        int enter = Qt::Key_Return;
        CodBarKeyDown(B, enter);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarKeyDown(const TBoletoModalidade& B, int& Key)
{
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return;
    QString texto = Controle<QLineEdit>(B.codBar)->text();
    if (B.apara)
        texto = texto.trimmed();
    if (!texto.isEmpty() && texto != u"!")
        SetarCodBarraBoleto();
}

QString TF_Titulo_Pagar_Detalhe_Modalidade::LinhaDigitavelParaCodBarra(const QString& Linha)
{
    return Linha.mid(0, 3) + Linha.mid(3, 1) + Linha.mid(32, 1) + Linha.mid(33, 14) + Linha.mid(4, 5) +
           Linha.mid(10, 10) + Linha.mid(21, 10);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto()
{
    const TBoletoModalidade* b = BoletoAtual();
    if (!b)
        return;
    const QString texto = Controle<QLineEdit>(b->codBar)->text();
    if (texto.isEmpty() || texto == u"!")
        return;
    try {
        // A text the page would refuse on exit clears nothing.
        ConfereCodBar(*b, texto);
        db::Query q(&DataModule_Library->Database1);
        q.SQL.SetText(
            u"SELECT NOME_CAMPO, POSICAO, TAMANHO,\n"
            u"       (SELECT MAX(M.POSICAO + M.TAMANHO - 1) FROM KORDA_FIN.V_CONFIG_BOLETO M\n"
            u"         WHERE M.ID_TIPO_CODBAR = :id_tipo_codbar AND M.TIPO = :tipo) POSICAO_MAXIMA\n"
            u"  FROM KORDA_FIN.V_CONFIG_BOLETO\n"
            u" WHERE ID_TIPO_CODBAR = :id_tipo_codbar AND TIPO = :tipo\n"
            u" ORDER BY ORDEM"_s);
        q.ParamByName(u"id_tipo_codbar"_s).SetValue(Campo("ID_TIPO_CODBAR").Value());
        q.ParamByName(u"tipo"_s).SetAsInteger(Controle<ui::DataRadioGroup>(b->layout)->ItemIndex());
        q.Open();
        if (!q.IsEmpty()) {
            const qsizetype maxima = q.FieldByName(u"POSICAO_MAXIMA"_s).AsInteger();
            if (texto.size() < maxima) {
                ui::MessageDlg(u"Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a "
                               u"parametrização desse banco!\r\nExistem campos parametrizados que vão até a "
                               u"posição "_s +
                                   QString::number(maxima) +
                                   u" e o código de barras informado possui apenas "_s +
                                   QString::number(texto.size()) + u" posições."_s,
                               ui::mtError, ui::mbOK);
                rtl::Abort();
            }
            CortaCodBarra(q, texto);
        }
    } catch (...) {
        CarregaCamposBoleto();
        throw;
    }
    CarregaCamposBoleto();
}

// Every piece is read before a field is cleared: a piece that a field cannot
// take leaves the row as it was.
void TF_Titulo_Pagar_Detalhe_Modalidade::CortaCodBarra(db::Query& Config, const QString& Texto)
{
    struct Valor {
        db::Field* campo;
        QString texto;
        double numero = 0;
        bool emNumero = false;
    };
    std::vector<Valor> valores;
    std::map<QString, size_t> indice;
    for (Config.First(); !Config.Eof(); Config.Next()) {
        const QString nome = Config.FieldByName(u"NOME_CAMPO"_s).AsString();
        db::Field& campo = Linha().FieldByName(nome);
        const QString pedaco = Texto.mid(Config.FieldByName(u"POSICAO"_s).AsInteger() - 1,
                                         Config.FieldByName(u"TAMANHO"_s).AsInteger());
        const auto it = indice.find(nome.toUpper());
        if (it == indice.end()) {
            indice[nome.toUpper()] = valores.size();
            Valor v{&campo, pedaco};
            if (nome.compare(u"VALOR_DOCUMENTO"_s, Qt::CaseInsensitive) == 0) {
                bool ok = false;
                v.numero = pedaco.trimmed().toLongLong(&ok) / 100.0;
                if (!ok)
                    throw rtl::EConvertError(u"'"_s + pedaco +
                                             u"' não é um valor de ponto flutuante válido"_s);
                v.emNumero = true;
            }
            valores.push_back(v);
            continue;
        }
        Valor& v = valores[it->second];
        if (v.emNumero || campo.DataType() == db::FieldType::Float) {
            const double atual = v.emNumero ? v.numero : rtl::StrToFloat(v.texto);
            v.texto = NumeroTexto(atual) + pedaco;
            v.emNumero = false;
        } else {
            v.texto += pedaco;
        }
    }
    for (Valor& v : valores)
        if (!v.emNumero && v.campo->DataType() == db::FieldType::Float) {
            bool ok = false;
            v.numero = v.texto.trimmed().toDouble(&ok);
            if (!ok)
                throw rtl::EConvertError(u"'"_s + v.texto + u"' não é um valor de ponto flutuante válido"_s);
            v.emNumero = true;
        }
    for (Valor& v : valores)
        v.campo->Clear();
    for (Valor& v : valores) {
        if (v.emNumero)
            v.campo->SetAsFloat(v.numero);
        else
            v.campo->SetAsString(v.texto);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CarregaCamposBoleto()
{
    const TBoletoModalidade* b = BoletoAtual();
    if (!b || Vazio(Campo("ID_TIPO_CODBAR")))
        return;
    db::Query q(&DataModule_Library->Database1);
    q.SQL.SetText(u"SELECT DESCRICAO, NOME_CAMPO FROM KORDA_FIN.V_CONFIG_BOLETO\n"
                  u" WHERE NVL(ID_TIPO_CODBAR, 0) = :id_tipo_codbar AND TIPO = :tipo\n"
                  u" GROUP BY DESCRICAO, NOME_CAMPO\n"
                  u" ORDER BY MIN(ORDEM)"_s);
    q.ParamByName(u"id_tipo_codbar"_s).SetValue(Campo("ID_TIPO_CODBAR").Value());
    q.ParamByName(u"tipo"_s).SetAsInteger(Controle<ui::DataRadioGroup>(b->layout)->ItemIndex());
    q.Open();
    Q_Grid.Close();
    if (q.IsEmpty())
        return;
    m_carregandoGrid = true;
    try {
        Q_Grid.CreateDataSet();
        for (q.First(); !q.Eof(); q.Next()) {
            const QString nome = q.FieldByName(u"NOME_CAMPO"_s).AsString();
            const db::Field& campo = Linha().FieldByName(nome);
            const QString valor = campo.DataType() == db::FieldType::Float
                                      ? rtl::FormatFloat(u"0.##", campo.IsNull() ? 0.0 : campo.AsFloat())
                                      : campo.AsString();
            Q_Grid.Append();
            Q_Grid.FieldByName(u"DESCRICAO_CAMPO"_s).SetAsString(q.FieldByName(u"DESCRICAO"_s).AsString());
            Q_Grid.FieldByName(u"VALOR_CAMPO"_s).SetAsString(valor);
            Q_Grid.FieldByName(u"NOME_CAMPO"_s).SetAsString(nome);
            Q_Grid.FieldByName(u"ALTERADO"_s).SetAsInteger(0);
            Q_Grid.Post();
        }
        Q_Grid.First();
    } catch (...) {
        m_carregandoGrid = false;
        throw;
    }
    m_carregandoGrid = false;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::GridAlterado(db::Field& Valor)
{
    if (!m_carregandoGrid)
        Valor.DataSet().FieldByName(u"ALTERADO"_s).SetAsInteger(1);
}

// Only a value the user changed goes back: a field the grid merely shows
// keeps its stored value and precision.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool todosCampos)
{
    if (!Editando(Linha()) || !Q_Grid.Active() || Q_Grid.IsEmpty())
        return;
    if (Editando(Q_Grid))
        Q_Grid.Post();
    if (m_escrevendoGrid)
        return;
    m_escrevendoGrid = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{m_escrevendoGrid};
    const auto escreve = [this] {
        const QString nome = Q_Grid.FieldByName(u"NOME_CAMPO"_s).AsString();
        if (nome.isEmpty() || Q_Grid.FieldByName(u"ALTERADO"_s).AsInteger() != 1)
            return;
        db::Field& campo = Linha().FieldByName(nome);
        const QString valor = Q_Grid.FieldByName(u"VALOR_CAMPO"_s).AsString();
        if (valor.trimmed().isEmpty())
            campo.Clear();
        else if (campo.DataType() == db::FieldType::Float)
            campo.SetAsFloat(rtl::StrToFloat(valor));
        else
            campo.SetAsString(valor);
    };
    if (!todosCampos) {
        escreve();
        return;
    }
    for (Q_Grid.First(); !Q_Grid.Eof(); Q_Grid.Next())
        escreve();
    Q_Grid.Last();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarExit(const TBoletoModalidade& B)
{
    if (Vazio(Campo("CODIGO_BANCO_FORNECEDOR"))) {
        ui::MessageBox(u"Informe o banco do fornecedor/pagamento para continuar!"_s, u".:: Advertência ::."_s,
                       ui::MB_OK | ui::MB_ICONWARNING);
        if (auto* w = Controle<QWidget>(B.bancoEdit))
            w->setFocus();
        rtl::Abort();
    }
    auto* rotulo = Controle<QLabel>(B.descricaoTipo);
    const auto descricao = [&] {
        db::Query q(&DataModule_Library->Database1);
        q.SQL.SetText(u"SELECT DESCRICAO FROM KORDA_FIN.TIPO_CODBAR\n"
                      u" WHERE ID_TIPO_CODBAR = :id_tipo_codbar AND CODIGO_BANCO = :codigo_banco"_s);
        q.ParamByName(u"id_tipo_codbar"_s).SetValue(Campo("ID_TIPO_CODBAR").Value());
        q.ParamByName(u"codigo_banco"_s).SetValue(Campo("CODIGO_BANCO_FORNECEDOR").Value());
        q.Open();
        rotulo->setText(q.IsEmpty() ? QString() : q.FieldByName(u"DESCRICAO"_s).AsString());
    };
    if (B.ignoraErroDescricao) {
        try {
            descricao();
        } catch (const std::exception&) {
        }
    } else {
        descricao();
    }
    CarregaCamposBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaTipoCodBar(const TBoletoModalidade& B)
{
    auto* tipo = Controle<QWidget>(B.tipo);
    tipo->setFocus();
    if (B.banco == 1 && Vazio(Campo("CODIGO_BANCO_FORNECEDOR"))) {
        Controle<QWidget>(B.bancoEdit)->setFocus();
        rtl::Abort();
    }
    const rtl::Variant escolha =
        Pesquisa(u"select /*PRG #6018 */ DESCRICAO \"Descrição\", ID_TIPO_CODBAR \"Código\"\n"
                 u"  from KORDA_FIN.TIPO_CODBAR\n"
                 u" where CODIGO_BANCO = :codigo_banco\n"
                 u"   and DESCRICAO like :wordsearch"_s,
                 2, true, {{"codigo_banco", Campo("CODIGO_BANCO_FORNECEDOR").Value()}});
    if (escolha.isNull() || !Editando(Linha()))
        return;
    Campo("ID_TIPO_CODBAR").SetAsFloat(escolha.toFloat());
    TipoCodBarExit(B);
}

double TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarPadrao(double Banco) const
{
    db::Query q(&DataModule_Library->Database1);
    q.SQL.SetText(u"SELECT ID_TIPO_CODBAR FROM KORDA_FIN.TIPO_CODBAR\n"
                  u" WHERE CODIGO_BANCO = :codigo_banco AND CODIGO_BARRA_PADRAO = 1"_s);
    q.ParamByName(u"codigo_banco"_s).SetAsFloat(Banco);
    q.Open();
    return q.IsEmpty() ? 0 : q.FieldByName(u"ID_TIPO_CODBAR"_s).AsFloat();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::rg_Linha_BarraClick()
{
    auto* grupo = Controle<ui::DataRadioGroup>(u"rg_Linha_Barra"_s);
    if (auto* l = Controle<QLabel>(u"lb_Linha_Barra"_s))
        l->setText(grupo->Items().value(grupo->ItemIndex()));
    if (!Linha().Active())
        return;
    if (Vazio(Campo("CODIGO_BANCO_FORNECEDOR")))
        CarregaCamposBoleto();
    else if (const TBoletoModalidade* b = BoletoModalidade(237, QString()))
        BancoBoletoExit(*b);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraPaginasCodBarra()
{
    Q_Grid.Close();
    if (!Linha().Active())
        return;
    if (const TBoletoModalidade* b = BoletoAtual()) {
        db::Query q(&DataModule_Library->Database1);
        q.SQL.SetText(u"SELECT NOME FROM KORDA_FIN.BANCO WHERE CODIGO_BANCO = :codigo_banco"_s);
        q.ParamByName(u"codigo_banco"_s).SetValue(Campo("CODIGO_BANCO_FORNECEDOR").Value());
        q.Open();
        Controle<QLabel>(b->rotuloBanco)
            ->setText(q.IsEmpty() ? QString() : q.FieldByName(u"NOME"_s).AsString());
        q.Close();
        q.SQL.SetText(u"SELECT DESCRICAO FROM KORDA_FIN.TIPO_CODBAR\n"
                      u" WHERE ID_TIPO_CODBAR = :id_tipo_codbar AND CODIGO_BANCO = :codigo_banco"_s);
        q.ParamByName(u"id_tipo_codbar"_s).SetValue(Campo("ID_TIPO_CODBAR").Value());
        q.ParamByName(u"codigo_banco"_s).SetValue(Campo("CODIGO_BANCO_FORNECEDOR").Value());
        q.Open();
        Controle<QLabel>(b->descricaoTipo)
            ->setText(q.IsEmpty() ? QString() : q.FieldByName(u"DESCRICAO"_s).AsString());
        CarregaCamposBoleto();
    }
    if (const TTributoCodBarModalidade* t = TributoCodBarAtual()) {
        Controle<ui::DataRadioGroup>(t->layout)->setItemIndex(0);
        AjustaLayoutCodBarraTributo(u"B"_s);
    }
}
