#pragma once

#include <QString>

// The "Importação XML" tab's rules that need no form.

// Q_ImportaXML's design-time text: the documents of :codigo_empresa that
// have no incoming invoice yet, with their latest manifest event.
QString SQLImportaXML();

// The legend a row is painted with.
enum class TLegendaImportacaoXml {
    Nenhuma, // black
    Pendente,
    Manifestado,
    ManifestadoConfirmado,
    ManifestadoDesconhecimento,
    XmlBaixadoAutomatico,
    XmlBaixadoManual,
};

// The values of a row the colour depends on.
struct TLinhaImportacaoXml {
    QString MDe, XML, Cadastrado, evento, ciencia, origem, situacao;
};

struct TEstiloImportacaoXml {
    TLegendaImportacaoXml Legenda = TLegendaImportacaoXml::Nenhuma;
    bool Riscado = false;
};

// A document that is not "AUTORIZADA" is struck out in black; otherwise the
// first rule of the legend that matches gives its colour.
TEstiloImportacaoXml EstiloLinhaImportacaoXml(const TLinhaImportacaoXml& Linha);

// The manifest dialog's events (ComboBox1): the code recorded in the
// history, empty for "Cancelamento Desacordo", which sends nothing.
QString CodigoEventoManifesto(int Item);
