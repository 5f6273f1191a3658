#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/rtl/Variant.h"

#include <QObject>
#include <QString>
#include <QStringView>

#include <functional>

class QLabel;
class QToolButton;
class QWidget;
class TF_Nota_Entrada_Detalhe_Novo;
struct TCategoriaNota;

namespace ui {
class DataEdit;
class DataLookupCombo;
class Timer;
} // namespace ui

// The editor's entry category and document model: the category edit and its
// lookup, the currency-index edit, the model, species, series, number,
// complement and document edits, the access key with its check panel and
// timer (in pnlDocumento), and the energy page tbsEnergia. The category
// switches the editor's tabs and groups; controls of other sections are
// reached by object name and skipped when absent.
class TNota_Entrada_Categoria : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Categoria(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Categoria() override;

    // Handlers.
    void b_categoriaClick(QObject* Sender = nullptr);
    void DBEdit28Exit(QObject* Sender = nullptr);
    void DBEdit28KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void DBEdtModeloDocumentoExit(QObject* Sender = nullptr);
    void DBEdit3Exit(QObject* Sender = nullptr);
    void DBEdit_ChaveAcessoNFeExit(QObject* Sender = nullptr);
    void Q_EspecieSerieBeforeOpen(db::Dataset& DataSet);
    void TimerSefazTimer(QObject* Sender = nullptr);

    // Operations used by the editor and the other sections.
    void ExibeChaveAcesso();
    bool UtilizaConsultaChaveSefaz();
    void ExibeConsultaChaveSefaz();
    void ConfiguraNotaEnergia();
    QString retornaSituacaoNfe(double sequencial);
    bool UtilizaNovaDevolucaoFinanceira();

    // Steps of the editor's show, save and screen states.
    void ReabreEspecieSerie();
    // Both result icons hidden, the synchronise and consult buttons disabled.
    void ReiniciaConsultaChave();
    void ParaTimerSefaz();
    // VISUALIZA_NUMERO_COMPLEMENTO and Documento_Nota_Entrada switches.
    void ArranjaDocumentoComplemento(bool Complemento, bool Documento);
    // Category and currency-index edits open for a new invoice, with the header's
    // first focus.
    void HabilitaCategoriaIndice(bool Inserindo);
    // The invoice has items or payables: number, document, complement, currency
    // index, species and series locked (the number opens only with the category
    // edit).
    void TravaCamposChave(bool Trava);
    // Imported invoices: the energy page is locked.
    // The locks of an imported invoice; false lifts them for the next invoice.
    void TravaNotaImportada(bool trava = true);
    // After a post: the stored category can no longer be changed.
    void TravaCategoria();

    // The check of a typed key with the XML storage service belongs to the
    // editor's sections; until one is given, the key is not checked.
    std::function<void()> ConsultaChaveSefaz;
    // The workspace's invoicing method (vCalculoFaturamento); until it is
    // given, INFORMAR_QTDE_AUX_MOV_ESTOQUE is not taken.
    std::function<QString()> CalculoFaturamento;

    // Controls (object names as on the editor).
    QLabel* Label28 = nullptr;
    ui::DataEdit* DBEdit28 = nullptr; // SEQUENCIAL_CATEGORIA_ENTRADA
    QToolButton* b_categoria = nullptr;
    ui::DataEdit* DBTextCategoria = nullptr; // NOME_CATEGORIA
    ui::DataEdit* DBEdit31 = nullptr;        // CODIGO_INDICE (lookup of the references section)
    QToolButton* b_moeda = nullptr;
    ui::DataEdit* DBTextIndice = nullptr; // DESCRICAO_INDICE
    ui::DataEdit* DBEdtModeloDocumento = nullptr;
    ui::DataEdit* DBTextModeloDocumento = nullptr;
    ui::DataEdit* DBEdit2 = nullptr;    // ESPECIE
    ui::DataEdit* DBEdit3 = nullptr;    // SERIE
    ui::DataEdit* DBEdit4 = nullptr;    // NOTA_ENTRADA
    QLabel* LabelComplemento = nullptr; // "a"
    ui::DataEdit* DBEdit30 = nullptr;   // NUMERO_COMPLEMENTO
    QLabel* LabelDocumento = nullptr;
    ui::DataEdit* DBEdit25 = nullptr; // DOCUMENTO
    ui::DataEdit* DBEdit_ChaveAcessoNFe = nullptr;
    QWidget* PnConsultaChaveAcesso = nullptr;
    QToolButton* btnSincronizarChave = nullptr;
    QToolButton* btnConsultarChave = nullptr;
    QLabel* imgChaveValida = nullptr;
    QLabel* imgChaveInvalida = nullptr;
    QLabel* LblResultadoSefaz = nullptr;
    ui::Timer* TimerSefaz = nullptr;
    // Energy page.
    QWidget* pnlEnergia = nullptr;
    ui::DataLookupCombo* DBLCTipoLigacao = nullptr;
    ui::DataLookupCombo* DBLCGrupoTensao = nullptr;

    db::Query Q_EspecieSerie;
    db::Query qryTipoLigacao;
    db::Query qryGrupoTensao;
    db::DataSource DS_Nota_Entrada;
    db::DataSource DS_TipoLigacao;
    db::DataSource DS_GrupoTensao;

private:
    void CriaControles();
    void CriaEnergia();
    void LigaDados();
    db::Dataset& Nota() const;
    db::Database& Banco() const;
    db::Field& F(const char* nome) const;
    bool Editando() const;
    bool Inserindo() const;
    void PoeEmEdicao();
    QWidget* W(QStringView nome) const;
    void Mostra(QStringView nome, bool visivel) const;
    void MostraAba(const char* pagina, bool visivel) const;
    void HabilitaCor(QWidget* controle, bool habilita) const;
    rtl::Variant Parametro(const char* coluna) const;
    void ReabreParametros();

    // Steps of the category exit.
    void AplicaCategoria(const TCategoriaNota& c, QObject* Sender);
    void AplicaValores(const TCategoriaNota& c);
    void AplicaAbas(const TCategoriaNota& c);
    void AplicaVinculos(const TCategoriaNota& c);
    void AplicaTransporte(const TCategoriaNota& c);
    void AplicaParceiro(const TCategoriaNota& c);
    void LigaParceiro(bool cliente);
    void AplicaDevolucaoPropria(const TCategoriaNota& c);
    void AplicaNotaOrigem(const TCategoriaNota& c);
    void AplicaNumeracao(const TCategoriaNota& c);
    void AplicaRecepcao(const TCategoriaNota& c);
    void AplicaEspecieSerieDoModelo(bool ComEspecie, bool SerieSoComFormato);
    void EspecieSerieProdutorRural();
    void MostraCamposDoCampo(const QString& campo, bool visivel, bool limpa);
    void FocaPrimeiro(std::initializer_list<const char16_t*> nomes);

    TF_Nota_Entrada_Detalhe_Novo& Editor;
};
