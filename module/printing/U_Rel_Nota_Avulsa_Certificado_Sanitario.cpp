#include "module/printing/U_Rel_Nota_Avulsa_Certificado_Sanitario.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Texto.h"
#include "module/framework/U_Utilitarios.h"
#include "module/printing/U_Certificado_Impressoes.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/NumEdit.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

TF_Rel_Nota_Avulsa_Certificado_Inspecao* F_Rel_Nota_Avulsa_Certificado_Inspecao = nullptr;

namespace certificado_inspecao {

db::Database* banco()
{
    return &BancoPorAlias(QString::fromUtf16(AliasBancoDados));
}

QLineEdit* edit(QWidget* pai, const QString& nome, bool maiusculas = false)
{
    auto* e = ui::create<QLineEdit>(pai, nome);
    if (maiusculas)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int at = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(at);
        });
    return e;
}

struct TPaginaFormulario {
    const char16_t* nome;
    int linhas;  // 0: kept
    int colunas; // 0: kept
    int lpp;     // -1: kept, else TLinhasPorPolegada
    int fonte;   // -1: kept, else TTamanhoFonte
};

// clang-format off
const TPaginaFormulario kGuias[] = {
    {u"ex_impressao_guia_transito_hanvelo_para", 51, 0, -1, -1},
    {u"ex_impressao_guia_transito_quibrera", 57, 155, Oito, S20cpp},
    {u"ex_ImpressaoGuiaTransitoQuibreraTavesca", 57, 155, Oito, S20cpp},
    {u"ex_impressao_guia_transito_quibrera_sarquito", 57, 155, Oito, S20cpp},
    {u"ex_impressao_guia_transito_tavesca", 0, 0, Seis, S20cpp},
    {u"ex_impressao_guia_transito_dravessa", 64, 160, Oito, S17cpp},
    {u"ex_impressao_guia_transito_tremalho", 51, 136, Seis, S17cpp},
    {u"ex_ImpressaoGuiaTransitoQuenvira", 48, 133, Seis, S17cpp},
    {u"ex_impressao_guia_transito_larpento", 64, 133, Oito, S17cpp},
    {u"ex_impressao_guia_transito_vintelo_murtinha", 48, 0, -1, -1},
    {u"ex_impressao_guia_transito_cadrimo", 44, 136, Seis, S17cpp},
};
const TPaginaFormulario kCertificados[] = {
    {u"ex_impressao_certificado_sanitario_bramesta", 51, 0, -1, -1},
    {u"ex_impressao_certificado_sanitario_hanvelo_para", 51, 0, -1, -1},
    {u"ex_impressao_certificado_sanitario_quibrera", 57, 155, Oito, S20cpp},
    {u"ex_impressao_certificado_sanitario_pelvira", 57, 155, Oito, S20cpp},
    {u"ex_impressao_certificado_sanitario_quibrera_sarquito", 57, 155, Oito, S20cpp},
    {u"ex_ImpressaoCertificadoSanitarioQuibreraTavesca", 57, 155, Oito, S20cpp},
    {u"ex_impressao_certificado_sanitario_quibrera_norvela", 57, 155, Oito, S20cpp},
    {u"ex_impressao_certificado_sanitario_dravessa", 64, 160, Oito, S17cpp},
    {u"ex_ImpressaoCertificadoSanitarioQuenvira", 48, 133, Seis, S17cpp},
    {u"ex_impressao_certificado_sanitario_larpento", 64, 133, Oito, S17cpp},
    {u"ex_impressao_certificado_sanitario_sorvanta", 44, 136, Seis, S17cpp},
    {u"ex_impressao_certificado_sanitario_cadrimo", 48, 136, Seis, S17cpp},
};
// clang-format on

void aplica(TRDprint& RD, const TPaginaFormulario& p)
{
    if (p.linhas > 0)
        RD.SetTamanhoQteLinhas(p.linhas);
    if (p.colunas > 0)
        RD.SetTamanhoQteColunas(p.colunas);
    if (p.lpp >= 0)
        RD.SetTamanhoQteLPP(TLinhasPorPolegada(p.lpp));
    if (p.fonte >= 0)
        RD.SetFonteTamanhoPadrao(TTamanhoFonte(p.fonte));
}

template <std::size_t N>
const TPaginaFormulario* procura(const TPaginaFormulario (&tabela)[N], const QString& nome)
{
    for (const TPaginaFormulario& p : tabela)
        if (nome == QString::fromUtf16(p.nome))
            return &p;
    return nullptr;
}

QString configuracao(const QString& Coluna)
{
    return BuscaConfiguracao(Coluna).toString().trimmed();
}

} // namespace certificado_inspecao

QString RotuloCertificado(const QString& Nome)
{
    static const QHash<QString, QString> padrao = {
        {u"RotuloInspecaoVintelo"_s, u"S.I.F. 2543"_s},
        {u"RotuloInspecaoMurtinha"_s, u"S.I.F. 4167"_s},
        {u"RotuloInspecaoDravessa"_s, u"S.I.F. 3309"_s},
        {u"RotuloInspecaoTremalho"_s, u"S.I.F. 1180"_s},
        {u"RotuloPlantaTremalho"_s, u"TREMALHO - S.I.F. 1180"_s},
    };
    return QSettings(u"Korda"_s, u"NotaEntrada"_s)
        .value(u"Certificados/"_s + Nome, padrao.value(Nome))
        .toString();
}

QString SqlRelatorioCertificado(bool Vintelo)
{
    const QString grupoInicio = Vintelo ? u"ITEM.CODIGO_PRODUTO || '/' || E.SIF, "_s : QString();
    QStringList sql;
    sql << u"SELECT X.*,"_s
        << u"       DECODE(X.CONSIGNATARIO_INI, X.CONSIGNATARIO_FIM, X.CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO,"_s
        << u"       DECODE(X.DESTINO_INI, X.DESTINO_FIM, X.DESTINO_INI, 'DIVERSOS') DESTINO,"_s
        << u"       DECODE(X.ENDERECO_DESTINO_INI, X.ENDERECO_DESTINO_FIM, X.ENDERECO_DESTINO_INI, 'DIVERSOS')"_s
        << u"         ENDERECO_DESTINO,"_s
        << u"       DECODE(X.NOTA_INI, X.NOTA_FIM, TO_CHAR(X.NOTA_INI), X.NOTA_INI || ' a ' || X.NOTA_FIM) NOTAS,"_s
        << u"       COUNT(*) OVER () QUANTIDADE_TOTAL, SUM(X.PESO) OVER () PESO_TOTAL"_s
        << u"  FROM (SELECT "_s +
               (Vintelo ? u"ITEM.CODIGO_PRODUTO || '/' || E.SIF CODIGO_PRODUTO_SIF,"_s : QString())
        << u"               NVL(P.DESCRICAO_CERTIFICADO, ITEM.DESCRICAO) DESCRICAO,"_s
        << u"               ITEM.CODIGO_UNIDADE_MEDIDA VOLUME1, P.ESPECIE_VOLUME VOLUME2,"_s
        << u"               DECODE(ITEM.CODIGO_PRODUTO, NULL, ITEM.CODIGO_UNIDADE_MEDIDA, P.ESPECIE_VOLUME)"_s
        << u"                 NATUREZA_VOLUME,"_s
        << u"               E.CIDADE || ' - ' || E.UF PONTO_EMBARQUE, E.CIDADE, E.ENDERECO ENDERECO_ORIGEM,"_s
        << u"               E.RAZAO_SOCIAL REMETENTE, E.RAZAO_SOCIAL EMBARCADOR, E.ESTABELECIMENTO_ORIGEM, E.SIF,"_s
        << u"               NVL(MAX(NOTA.MARCA), ' ') MARCA,"_s
        << u"               MIN(C.RAZAO_SOCIAL) CONSIGNATARIO_INI, MAX(C.RAZAO_SOCIAL) CONSIGNATARIO_FIM,"_s
        << u"               MIN(C.CIDADE || ' - ' || C.UF) DESTINO_INI, MAX(C.CIDADE || ' - ' || C.UF) DESTINO_FIM,"_s
        << u"               MIN(C.ENDERECO || ' ' || C.NUMERO) ENDERECO_DESTINO_INI,"_s
        << u"               MAX(C.ENDERECO || ' ' || C.NUMERO) ENDERECO_DESTINO_FIM,"_s
        << u"               MIN(NOTA.NOTA_SAIDA) NOTA_INI, MAX(NOTA.NOTA_SAIDA) NOTA_FIM,"_s
        << u"               SUM(ITEM.QUANTIDADE) QUANTIDADE, SUM(ITEM.PESO) PESO,"_s
        << (Vintelo ? u"               ITEM.CODIGO_PRODUTO PRODUTO, NOTA.NOTA_SAIDA"_s
                    : u"               ITEM.CODIGO_PRODUTO PRODUTO, NOTA.NOTA_SAIDA, NOTA.DATA_EMISSAO"_s)
        << u"          FROM KORDA_MAT.NOTA_SAIDA NOTA, KORDA_FIN.CLIENTE C, KORDA_FIS.EMPRESA E,"_s
        << u"               KORDA_MAT.ITEM_NOTA_SERVICO ITEM, KORDA_VEN.PRODUTO P"_s
        << u"         WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = :NOTA_SAIDA"_s
        << u"           AND NOTA.SITUACAO = 'I'"_s
        << u"           AND C.CODIGO_CLIENTE = NOTA.CODIGO_CLIENTE"_s
        << u"           AND E.CODIGO_EMPRESA = NOTA.CODIGO_EMPRESA"_s
        << u"           AND ITEM.SEQUENCIAL_NOTA_SAIDA = NOTA.SEQUENCIAL_NOTA_SAIDA"_s
        << u"           AND P.CODIGO_PRODUTO(+) = ITEM.CODIGO_PRODUTO"_s
        << u"         GROUP BY "_s + grupoInicio +
               u"ITEM.DESCRICAO, ITEM.CODIGO_UNIDADE_MEDIDA, P.DESCRICAO_CERTIFICADO, P.ESPECIE_VOLUME,"_s
        << u"               E.CIDADE, E.UF, E.ENDERECO, E.RAZAO_SOCIAL, E.ESTABELECIMENTO_ORIGEM, E.SIF,"_s
        << (Vintelo ? u"               ITEM.CODIGO_PRODUTO, NOTA.NOTA_SAIDA) X"_s
                    : u"               ITEM.CODIGO_PRODUTO, NOTA.NOTA_SAIDA, NOTA.DATA_EMISSAO) X"_s)
        << u" ORDER BY DESCRICAO"_s;
    return sql.join(u'\n');
}

TF_Rel_Nota_Avulsa_Certificado_Inspecao::TF_Rel_Nota_Avulsa_Certificado_Inspecao(
    const TNotaCertificado& NotaSaida, QWidget* AOwner)
    : TF_Print_Form(AOwner)
    , RDprint1(RDprint1Componente)
    , Q_Relatorio(certificado_inspecao::banco())
    , Q_RelatorioVintelo(certificado_inspecao::banco())
    , Q_Verifica_Imprime_Dados(certificado_inspecao::banco())
    , Q_Parametro_Impressao(certificado_inspecao::banco())
    , Nota(NotaSaida)
{
    using certificado_inspecao::edit;
    setObjectName(u"F_Rel_Nota_Avulsa_Certificado_Inspecao"_s);
    setWindowTitle(u"Parâmetros de Impressão do Certificado / Guia"_s);

    auto* campos = new QFormLayout(Panel_Client);
    rgTipoDocumento = ui::create<QGroupBox>(Panel_Client, u"rgTipoDocumento"_s);
    rgTipoDocumento->setTitle(u"Tipo Documento"_s);
    auto* tipos = new QHBoxLayout(rgTipoDocumento);
    rgTipoDocumentoItens = new QButtonGroup(this);
    int indice = 0;
    for (const QString& item : {u"Guia Trânsito"_s, u"Certificado Sanitário"_s}) {
        auto* opcao = new QRadioButton(item, rgTipoDocumento);
        tipos->addWidget(opcao);
        rgTipoDocumentoItens->addButton(opcao, indice++);
    }
    campos->addRow(rgTipoDocumento);
    edSerie = edit(Panel_Client, u"edSerie"_s);
    campos->addRow(u"Série"_s, edSerie);
    edGrau1 = edit(Panel_Client, u"edGrau1"_s);
    edGrau2 = edit(Panel_Client, u"edGrau2"_s);
    edGrau2->setText(u"GRAUS"_s);
    auto* graus = new QHBoxLayout();
    graus->addWidget(edGrau1);
    graus->addWidget(edGrau2);
    campos->addRow(u"Graus"_s, graus);
    // A whole number of copies: the box takes no decimal separator.
    edVias = ui::create<TNumEdit>(Panel_Client, u"edVias"_s);
    edVias->SetDecimals(0);
    edVias->SetShowSeparator(true);
    edVias->setText(QString());
    campos->addRow(u"Vias"_s, edVias);
    AdrockDateTimeEdit3 = ui::create<QTimeEdit>(Panel_Client, u"AdrockDateTimeEdit3"_s);
    AdrockDateTimeEdit3->setDisplayFormat(u"HH:mm"_s);
    campos->addRow(u"Hora Lacre"_s, AdrockDateTimeEdit3);
    edNumeroLacre = edit(Panel_Client, u"edNumeroLacre"_s);
    campos->addRow(u"Número Lacre"_s, edNumeroLacre);
    edtEstabelecimentoOrigem = edit(Panel_Client, u"edtEstabelecimentoOrigem"_s, true);
    campos->addRow(u"Estabelecimento de Origem"_s, edtEstabelecimentoOrigem);
    edMeioTransporte = edit(Panel_Client, u"edMeioTransporte"_s, true);
    campos->addRow(u"Meio Transporte"_s, edMeioTransporte);
    edPlaca = edit(Panel_Client, u"edPlaca"_s, true);
    campos->addRow(u"Placa"_s, edPlaca);
    Memo1 = ui::create<QPlainTextEdit>(Panel_Client, u"Memo1"_s);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    campos->addRow(u"Observações"_s, Memo1);
    EdtSif = edit(Panel_Client, u"EdtSif"_s);
    LblSIF = ui::create<QLabel>(Panel_Client, u"LblSIF"_s);
    LblSIF->setText(u"SIF"_s);
    campos->addRow(LblSIF, EdtSif);

    // The design settings of the dialog's print component.
    RDprint1.SetTamanhoQteLinhas(44);
    RDprint1.SetTamanhoQteColunas(142);
    RDprint1.SetTamanhoQteLPP(Seis);
    RDprint1.SetFonteTamanhoPadrao(S17cpp);
    RDprint1.SetNumerodeCopias(1);
    RDprint1.SetPortaComunicacao(u"LPT1"_s);
    RDprint1.SetAcentuacao(SemAcento);
    RDprint1.SetUsaGerenciadorImpr(true);
    RDprint1.SetPreview(false);
    RDprint1.SetSetupCaption(u"Configuração da Impressora"_s);
    RDprint1.SetTitulo(u"Certificado / Guia"_s);

    Q_Relatorio.SQL.SetText(SqlRelatorioCertificado(false));
    Q_RelatorioVintelo.SQL.SetText(SqlRelatorioCertificado(true));
    Q_Verifica_Imprime_Dados.SQL.SetText(
        u"SELECT IMPRIME_DADOS_CERTIFICADO, CODIGO_EMPRESA FROM KORDA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"_s);
    Q_Parametro_Impressao.SQL.SetText(
        u"SELECT /*PRG 6005*/ NVL(SERIE_CERTIFICADO, 1) SERIE, NVL(GRAUS_CERTIFICADO, 0) "
        u"GRAUS, NVL(VIAS_CERTIFICADO, 3) VIAS, INFORMAR_NUMERO_SIF "
        u"FROM KORDA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"_s);
    OnShow = [this](QObject* s) { FormShow(s); };
}

TF_Rel_Nota_Avulsa_Certificado_Inspecao::~TF_Rel_Nota_Avulsa_Certificado_Inspecao()
{
    if (F_Rel_Nota_Avulsa_Certificado_Inspecao == this)
        F_Rel_Nota_Avulsa_Certificado_Inspecao = nullptr;
}

int TF_Rel_Nota_Avulsa_Certificado_Inspecao::TipoDocumento() const
{
    return rgTipoDocumentoItens->checkedId();
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::SetTipoDocumento(int Indice)
{
    if (QAbstractButton* b = rgTipoDocumentoItens->button(Indice))
        b->setChecked(true);
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::FormShow(QObject* Sender)
{
    TF_Print_Form::FormShow(Sender);
    Q_Verifica_Imprime_Dados.Close();
    Q_Verifica_Imprime_Dados.ParamByName(u"EMPRESA"_s).SetAsInteger(Nota.CODIGO_EMPRESA);
    Q_Verifica_Imprime_Dados.Open();
    Q_Parametro_Impressao.Close();
    Q_Parametro_Impressao.ParamByName(u"EMPRESA"_s).SetAsInteger(Nota.CODIGO_EMPRESA);
    Q_Parametro_Impressao.Open();
    const bool temParametros = !Q_Parametro_Impressao.IsEmpty();
    edSerie->setText(temParametros ? Q_Parametro_Impressao.FieldByName(u"SERIE"_s).AsString() : QString());
    edGrau1->setText(temParametros ? Q_Parametro_Impressao.FieldByName(u"GRAUS"_s).AsString() : QString());
    edVias->setText(temParametros ? Q_Parametro_Impressao.FieldByName(u"VIAS"_s).AsString() : QString());
    const bool informaSif =
        temParametros && Q_Parametro_Impressao.FieldByName(u"INFORMAR_NUMERO_SIF"_s).AsInteger() == 1;
    if (!informaSif) {
        EdtSif->clear();
        ui::setShown(EdtSif, false);
        ui::setShown(LblSIF, false);
    } else {
        ui::setShown(EdtSif, true);
        ui::setShown(LblSIF, true);
        db::Query sif(certificado_inspecao::banco());
        sif.SQL.SetText(u"SELECT SIF FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA"_s);
        sif.ParamByName(u"EMPRESA"_s).SetValue(EmpresaAtual());
        sif.Open();
        if (!sif.IsEmpty() && !sif.FieldByName(u"SIF"_s).IsNull())
            EdtSif->setText(sif.FieldByName(u"SIF"_s).AsString());
        else
            EdtSif->clear();
    }
    Q_Parametro_Impressao.Close();
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::B_VisualizaClick(QObject*)
{
    Imprime(true);
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::B_ImprimeClick(QObject*)
{
    Imprime(false);
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::Imprime(bool Visualiza)
{
    using certificado_inspecao::configuracao;
    const int tipo = TipoDocumento();
    if (tipo < 0) {
        ui::MessageDlg(u"Informe o tipo de Documento para imprimir!"_s, ui::mtInformation, ui::mbOK);
        return;
    }
    const QString guia = configuracao(u"IMPRIME_GUIA_TRANSITO"_s);
    if (guia == u"ex_impressao_guia_transito_tavesca")
        Q_Relatorio.SQL.SetText(Q_RelatorioVintelo.SQL.Text());
    Q_Relatorio.Close();
    Q_Relatorio.ParamByName(u"NOTA_SAIDA"_s).SetAsFloat(Nota.SEQUENCIAL_NOTA_SAIDA);
    Q_Relatorio.Open();
    if (Q_Relatorio.IsEmpty()) {
        ui::MessageDlg(u"Não há produtos para imprimir!"_s, ui::mtError, ui::mbOK);
        rtl::Abort();
    }
    RDprint1.SetPreview(Visualiza);
    const QString entrada = tipo == 0 ? guia : configuracao(u"IMPRIME_CERTIFICADO_INSPECAO"_s);
    ConfiguraPagina(tipo, entrada);
    // The entry is looked up before the job opens: a name that is not one of
    // the module's print entries opens nothing.
    if (!ImpressaoCertificado(entrada)) {
        ui::MessageDlg(tipo == 0 ? u"Não foi possível executar a impressão da(s) guia(s) de transito!"_s
                                 : u"Não foi possível executar a impressão do(s) certificado(s) sanitário!"_s,
                       ui::mtError, ui::mbOK);
        return;
    }
    F_Rel_Nota_Avulsa_Certificado_Inspecao = this;
    RDprint1.Abrir();
    try {
        if (tipo == 0)
            ChamaImpressaoGuiaTransito();
        else
            ChamaImpressaoCertificado();
    } catch (...) {
        RDprint1.Abortar();
        throw;
    }
    RDprint1.Fechar();
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ConfiguraPagina(int Tipo, const QString& Entrada)
{
    using namespace certificado_inspecao;
    if (Tipo == 0) {
        RDprint1.SetTamanhoQteLinhas(44);
        RDprint1.SetTamanhoQteColunas(136);
        if (Entrada == u"ex_impressao_guia_transito_sorvanta") {
            layout_comestivel = VerificaProdutoComestivelNaoComestivel();
            const bool comestivel = layout_comestivel != 0;
            aplica(RDprint1,
                   {u"", comestivel ? 63 : 44, comestivel ? 140 : 136, comestivel ? Oito : Seis, S17cpp});
        } else if (Entrada == u"ex_impressao_guia_transito_cadrimo") {
            layout_comestivel = VerificaProdutoComestivelNaoComestivel();
            aplica(RDprint1, *procura(kGuias, Entrada));
        } else if (const TPaginaFormulario* p = procura(kGuias, Entrada)) {
            aplica(RDprint1, *p);
        }
        return;
    }
    if (const TPaginaFormulario* p = procura(kCertificados, Entrada))
        aplica(RDprint1, *p);
    else
        RDprint1.SetTamanhoQteLinhas(44);
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ChamaImpressao(const QString& Coluna)
{
    const TImpressaoCertificado* entrada = ImpressaoCertificado(certificado_inspecao::configuracao(Coluna));
    if (!entrada)
        throw ErroCarregandoDll();
    TF_Rel_Nota_Avulsa_Certificado_Inspecao*& referencia = F_Rel_Nota_Avulsa_Certificado_Inspecao;
    (*entrada)(referencia);
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ChamaImpressaoCertificado()
{
    try {
        ChamaImpressao(u"IMPRIME_CERTIFICADO_INSPECAO"_s);
    } catch (const ErroCarregandoDll&) {
        ui::MessageDlg(u"Não foi possível executar a impressão do(s) certificado(s) sanitário!"_s,
                       ui::mtError, ui::mbOK);
    }
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ChamaImpressaoGuiaTransito()
{
    try {
        ChamaImpressao(u"IMPRIME_GUIA_TRANSITO"_s);
    } catch (const ErroCarregandoDll&) {
        ui::MessageDlg(u"Não foi possível executar a impressão da(s) guia(s) de transito!"_s, ui::mtError,
                       ui::mbOK);
    }
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::VerificaDiversos()
{
    Consignatario_Fim = Q_Relatorio.FieldByName(u"CONSIGNATARIO"_s).AsString();
    Destino_Fim = Q_Relatorio.FieldByName(u"DESTINO"_s).AsString();
    if (ChecouDiversos)
        return;
    ImprimeDiversos = Consignatario_Ini != Consignatario_Fim && Destino_Ini != Destino_Fim;
    ChecouDiversos = true;
}

QString TF_Rel_Nota_Avulsa_Certificado_Inspecao::RemoveChar(const QString& Line)
{
    // Delphi's Trim: blanks and control characters at both ends.
    qsizetype inicio = 0;
    qsizetype fim = Line.size();
    while (inicio < fim && Line.at(inicio).unicode() <= 32)
        ++inicio;
    while (fim > inicio && Line.at(fim - 1).unicode() <= 32)
        --fim;
    const qsizetype n = fim - inicio;
    QString r = Line;
    for (qsizetype i = 0; i < n && i < r.size(); ++i)
        if (r.at(i) == QChar(13) || r.at(i) == QChar(10))
            r[i] = u' ';
    return r;
}

int TF_Rel_Nota_Avulsa_Certificado_Inspecao::VerificaProdutoComestivelNaoComestivel()
{
    db::Query q(certificado_inspecao::banco());
    // Edible products first: a note with both prints on the edible form.
    q.SQL.SetText(u"SELECT /*PRG#8939*/ DISTINCT NVL(P.COMESTIVEL, 0) COMESTIVEL\n"
                  u"  FROM KORDA_MAT.NOTA_SAIDA N, KORDA_MAT.ITEM_NOTA_SERVICO I, KORDA_VEN.PRODUTO P\n"
                  u" WHERE N.NOTA_SAIDA = :NOTA_SAIDA\n"
                  u"   AND I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA\n"
                  u"   AND P.CODIGO_PRODUTO = I.CODIGO_PRODUTO\n"
                  u" ORDER BY 1 DESC"_s);
    q.ParamByName(u"NOTA_SAIDA"_s).SetAsFloat(Nota.NOTA_SAIDA);
    q.Open();
    if (q.IsEmpty()) {
        ui::MessageDlg(u"Não há produtos para imprimir!"_s, ui::mtError, ui::mbOK);
        rtl::Abort();
    }
    return int(q.FieldByName(u"COMESTIVEL"_s).AsInteger());
}

// The shared texts of the totals pages.

bool TF_Rel_Nota_Avulsa_Certificado_Inspecao::MetodoC() const
{
    return certificado_inspecao::configuracao(u"CALCULO_FATURAMENTO"_s) == u"METODO_C";
}

bool TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeDados() const
{
    return Q_Verifica_Imprime_Dados.Active() && !Q_Verifica_Imprime_Dados.IsEmpty() &&
           Q_Verifica_Imprime_Dados.FieldByName(u"IMPRIME_DADOS_CERTIFICADO"_s).AsInteger() == 1;
}

QString TF_Rel_Nota_Avulsa_Certificado_Inspecao::Serie() const
{
    return edSerie->text();
}

QString TF_Rel_Nota_Avulsa_Certificado_Inspecao::Peso() const
{
    return EspacosEsquerda(rtl::FormatFloat(u",0.000", Total_Peso), 15);
}

QString TF_Rel_Nota_Avulsa_Certificado_Inspecao::Quantidade() const
{
    return EspacosEsquerda(rtl::FormatFloat(u",0.00", Total_Quantidade), 10);
}

QString TF_Rel_Nota_Avulsa_Certificado_Inspecao::Graus() const
{
    return edGrau1->text() + u' ' + edGrau2->text();
}

QString TF_Rel_Nota_Avulsa_Certificado_Inspecao::TransporteComDados() const
{
    return u"Rodoviário - "_s + edMeioTransporte->text();
}

QString TF_Rel_Nota_Avulsa_Certificado_Inspecao::TransporteSemDados() const
{
    return edMeioTransporte->text();
}

QString TF_Rel_Nota_Avulsa_Certificado_Inspecao::Origem() const
{
    return Campo(u"ESTABELECIMENTO_ORIGEM") + u"- S.I.F "_s + EdtSif->text();
}

QString TF_Rel_Nota_Avulsa_Certificado_Inspecao::HoraLacre() const
{
    const QTime t = AdrockDateTimeEdit3->time();
    return rtl::FormatDateTime(u"hh:nn", rtl::EncodeTime(t.hour(), t.minute(), 0, 0));
}

QString TF_Rel_Nota_Avulsa_Certificado_Inspecao::Vias() const
{
    return rtl::FormatFloat(u"00", edVias->Value());
}

QString TF_Rel_Nota_Avulsa_Certificado_Inspecao::Campo(const char16_t* Nome) const
{
    return Q_Relatorio.FieldByName(QString::fromUtf16(Nome)).AsString();
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::T(int Linha, int Coluna, const QString& Texto)
{
    RDprint1.ImpF(Linha, Col + Coluna, Texto, comp17);
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::N(int Linha, int Coluna, const QString& Texto)
{
    RDprint1.ImpF(Linha, Col + Coluna, Texto, normal);
}

namespace certificado_inspecao {

struct TData {
    QString dia, mes, ano, anoCurto;
};

TData data(rtl::TDateTime Quando)
{
    int a = 0, m = 0, d = 0;
    rtl::DecodeDate(Quando, a, m, d);
    return {rtl::FormatDateTime(u"dd", Quando), NomeMes(m), rtl::FormatDateTime(u"yyyy", Quando),
            rtl::FormatDateTime(u"yy", Quando)};
}

QString lugar(const QString& Cidade)
{
    return EspacosEsquerda(Cidade, 24) + u',';
}

} // namespace certificado_inspecao

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisCertificadoSanitario()
{
    const bool M = MetodoC(), D = ImprimeDados(), V = ImprimeDiversos;
    T(23, M ? 24 : 32, Campo(u"NOTAS"));
    T(23, M ? 44 : 60, Serie());
    T(23, M ? 66 : 76, Peso());
    T(23, M ? 87 : 97, Quantidade());
    T(23, M ? 103 : 113, Graus());
    if (M) {
        T(26, 31, Campo(u"PONTO_EMBARQUE"));
        T(26, 95, Campo(u"REMETENTE"));
        T(28, 97, Campo(u"EMBARCADOR"));
    }
    if (D) {
        T(26, 37, Nota.CIDADE);
        T(26, 103, Nota.NOME_EMPRESA);
    }
    T(27, M ? 25 : 33, u"VINTELO"_s);
    if (V)
        T(27, M ? 89 : 103, u"DIVERSOS"_s);
    else if (M)
        T(27, 99, Consignatario_Ini);
    else
        T(26, 95, Consignatario_Ini);
    if (D) {
        T(28, 47, RotuloCertificado(u"RotuloInspecaoVintelo"_s));
        T(28, 103, Nota.NOME_EMPRESA);
        T(29, 39, TransporteComDados());
    } else {
        T(29, M ? 28 : 35, TransporteSemDados());
    }
    if (V)
        T(29, 96, u"DIVERSOS"_s);
    else
        T(29, M ? 92 : 96, Campo(u"DESTINO"));
    T(30, M ? 38 : 47, HoraLacre());
    T(30, M ? 89 : 100, edNumeroLacre->text());
    T(31, M ? 79 : 87, Vias());
    const auto hoje = certificado_inspecao::data(rtl::Date());
    N(34, M ? 87 : 94, hoje.dia);
    N(34, M ? 97 : 106, hoje.mes);
    N(34, M ? 122 : 135, hoje.ano);
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoVintelo()
{
    const bool M = MetodoC(), D = ImprimeDados(), V = ImprimeDiversos;
    T(23, M ? 25 : 32, Campo(u"NOTAS"));
    T(23, M ? 55 : 60, Serie());
    T(23, M ? 71 : 76, Peso());
    T(23, M ? 92 : 97, Quantidade());
    T(23, M ? 107 : 113, Graus());
    if (M) {
        T(24, 31, Campo(u"PONTO_EMBARQUE"));
        T(24, 95, Campo(u"REMETENTE"));
        T(26, 97, Campo(u"EMBARCADOR"));
        T(26, 41, Origem());
    }
    if (D) {
        T(26, 37, Nota.CIDADE);
        T(26, 103, Nota.NOME_EMPRESA);
    }
    T(M ? 25 : 27, M ? 28 : 33, u"VINTELO"_s);
    T(M ? 25 : 27, M ? 98 : 103, V ? u"DIVERSOS"_s : Consignatario_Ini);
    if (D) {
        T(28, 47, RotuloCertificado(u"RotuloInspecaoVintelo"_s));
        T(28, 103, Nota.NOME_EMPRESA);
        T(29, 39, TransporteComDados());
    } else {
        T(M ? 27 : 28, M ? 30 : 35, TransporteSemDados());
    }
    if (V)
        T(27, 92, u"DIVERSOS"_s);
    else
        T(M ? 27 : 29, M ? 92 : 96, Campo(u"DESTINO"));
    T(M ? 28 : 30, M ? 40 : 47, HoraLacre());
    T(M ? 28 : 30, M ? 96 : 100, edNumeroLacre->text());
    T(M ? 29 : 31, M ? 80 : 87, Vias());
    if (M)
        N(32, 25, certificado_inspecao::lugar(Nota.CIDADE));
    const auto hoje = certificado_inspecao::data(rtl::Date());
    N(M ? 32 : 34, M ? 77 : 94, hoje.dia);
    N(M ? 32 : 34, M ? 95 : 106, hoje.mes);
    N(M ? 32 : 34, M ? 126 : 135, hoje.ano);
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoVinteloMurtinha()
{
    const bool M = MetodoC(), D = ImprimeDados(), V = ImprimeDiversos;
    T(24, 25, Campo(u"NOTAS"));
    // Without M the series and the weight had no room of their own (three
    // columns after the number, the weight on the quantity): they go at +55
    // and +71 as with M.
    T(24, 55, Serie());
    T(24, 71, Peso());
    T(24, 92, Quantidade());
    T(24, 107, Graus());
    if (M) {
        T(26, 26, Campo(u"PONTO_EMBARQUE"));
        T(26, 87, Campo(u"REMETENTE"));
        T(28, 87, Campo(u"EMBARCADOR").left(35));
        T(28, 27, Origem());
    }
    if (D)
        T(28, 37, Nota.CIDADE);
    T(27, 26, u"VINTELO"_s);
    if (V)
        T(27, 90, u"DIVERSOS"_s);
    else
        T(27, 87, Consignatario_Ini);
    if (D)
        T(28, 103, Nota.NOME_EMPRESA);
    T(29, 26, D ? TransporteComDados() : TransporteSemDados());
    T(29, 87, V ? u"DIVERSOS"_s : Campo(u"DESTINO"));
    T(30, M ? 30 : 50, HoraLacre());
    T(30, 87, edNumeroLacre->text());
    T(31, M ? 56 : 60, Vias());
    if (M)
        N(34, 23, certificado_inspecao::lugar(Nota.CIDADE));
    const auto hoje = certificado_inspecao::data(rtl::Date());
    N(34, M ? 70 : 75, hoje.dia);
    N(34, M ? 93 : 95, hoje.mes);
    N(34, M ? 117 : 120, M ? hoje.anoCurto : hoje.ano);
}

// The Dravessa page, the same for the certificate and the guide.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::PaginaDravessa(const QString& RotuloInspecao)
{
    const bool D = ImprimeDados(), V = ImprimeDiversos;
    T(38, 25, Campo(u"NOTAS"));
    T(38, 83, Serie());
    T(38, 135, Graus());
    T(41, 34, Campo(u"PONTO_EMBARQUE"));
    T(41, 101, Campo(u"REMETENTE"));
    T(42, 103, V ? u"DIVERSOS"_s : Consignatario_Ini);
    if (D) {
        // The company's name follows the label on the row; on one place it
        // would print over it.
        T(43, 41, RotuloInspecao);
        T(43, 41 + int(RotuloInspecao.size()) + 1, Nota.NOME_EMPRESA);
    } else {
        T(43, 41, Origem());
    }
    T(43, 100, Campo(u"EMBARCADOR"));
    T(44, 33, D ? TransporteComDados() : TransporteSemDados());
    T(44, 98, V ? u"DIVERSOS"_s : Campo(u"DESTINO"));
    T(45, 48, HoraLacre());
    T(46, 30, edNumeroLacre->text());
    T(47, 99, Vias());
    const auto hoje = certificado_inspecao::data(rtl::Date());
    N(51, 68, certificado_inspecao::lugar(Nota.CIDADE));
    N(51, 114, hoje.dia);
    N(51, 125, hoje.mes);
    N(51, 151, hoje.ano);
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisCertificadoSanitarioDravessa()
{
    PaginaDravessa(RotuloCertificado(u"RotuloInspecaoDravessa"_s));
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoDravessa()
{
    PaginaDravessa(RotuloCertificado(u"RotuloInspecaoDravessa"_s));
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoTremalho()
{
    const bool D = ImprimeDados(), V = ImprimeDiversos;
    T(24, 25, Campo(u"NOTAS"));
    T(24, 55, Serie());
    T(24, 71, Peso());
    T(24, 89, Quantidade());
    T(24, 107, Graus());
    T(27, 28, Campo(u"PONTO_EMBARQUE"));
    T(27, 88, Campo(u"REMETENTE"));
    T(29, 90, Campo(u"EMBARCADOR"));
    const QString origem = edtEstabelecimentoOrigem->text();
    T(29, 36, origem.isEmpty() ? Origem() : origem);
    if (D) {
        T(29, 37, Nota.CIDADE);
        T(29, 103, Nota.NOME_EMPRESA);
    }
    T(28, 26, RotuloCertificado(u"RotuloPlantaTremalho"_s));
    T(28, 90, V ? u"DIVERSOS"_s : Consignatario_Ini);
    if (D) {
        T(29, 47, RotuloCertificado(u"RotuloInspecaoTremalho"_s));
        T(29, 103, Nota.NOME_EMPRESA);
        T(30, 39, TransporteComDados());
    } else {
        T(30, 27, TransporteSemDados());
    }
    T(30, 87, V ? u"DIVERSOS"_s : Campo(u"DESTINO"));
    T(31, 38, HoraLacre());
    T(31, 89, edNumeroLacre->text());
    T(32, 78, Vias());
    const rtl::TDateTime emissao = Q_Relatorio.FieldByName(u"DATA_EMISSAO"_s).AsDateTime();
    const auto dia = certificado_inspecao::data(emissao);
    N(35, 28, certificado_inspecao::lugar(Nota.CIDADE));
    N(35, 73, dia.dia);
    N(35, 96, dia.mes);
    N(35, 121, dia.ano);
}
