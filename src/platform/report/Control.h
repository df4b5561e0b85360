#pragma once
// A control of a report section: label, data field, picture, line, page break, check box or
// barcode. Its properties are typed members and can also be set and read by name, as the report
// builders do ("Left", "Caption", "Font", "Border.TopStyle", "SummaryType" ...).

#include <QImage>
#include <QString>
#include <QVariant>

#include "platform/report/Barcode.h"
#include "platform/report/ReportTypes.h"

namespace qx::report {

class Section;
class Report;

enum class ControlKind { Label, Field, Image, Line, PageBreak, CheckBox, Barcode };

// Summary settings of a data field.
enum SummaryType { SummaryNone = 0, SummaryGrandTotal = 1, SummaryPageTotal = 2, SummarySubTotal = 3, SummaryPageCount = 4 };
enum SummaryRunning { RunningNone = 0, RunningGroup = 1, RunningAll = 2 };
enum SummaryFunc { FuncSum = 0, FuncAvg = 1, FuncCount = 2, FuncMin = 3, FuncMax = 4, FuncDistinctSum = 9, FuncDistinctAvg = 10, FuncDistinctCount = 11 };

// Every property a control can hold; which ones a kind has is fixed by the kind (propertyNames).
struct ControlState {
  QString Name;
  double Left = 0, Top = 0, Width = 1440, Height = 270;
  bool Visible = true;
  QVariant Tag;
  // text
  QString Caption;       // label, check box
  QString Text;          // data field: the text printed
  QVariant Value;        // data field: the value bound (or summarised); check box: checked
  QString DataField, DataSource, OutputFormat;
  Font font;
  OleColor ForeColor = kBlack, BackColor = kWhite;
  int BackStyle = 0;          // 0 transparent, 1 opaque
  int Alignment = 0;          // 0 left, 1 right, 2 centre, 3 justify
  int VerticalAlignment = 0;  // 0 top, 1 middle, 2 bottom
  Border border;
  int Angle = 0;              // tenths of a degree, counter-clockwise
  bool WordWrap = true;
  bool CanGrow = true;
  bool CanShrink = false;
  bool AutoSize = false;
  // summaries
  int SummaryType = 0, SummaryFunc = 0, SummaryRunning = 0;
  QString SummaryGroup;
  // picture
  QImage Picture;
  int SizeMode = 0;           // 0 clip, 1 stretch, 2 zoom (proportions kept)
  int PictureAlignment = 0;   // 0 top left, 1 top right, 2 centre, 3 bottom left, 4 bottom right
  // line
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  double LineWeight = 1;      // in screen pixels (15 twips each)
  OleColor LineColor = kBlack;
  int LineStyle = 1;          // 0 transparent, 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot
  // page break
  bool Enabled = true;
  // barcode
  BarcodeSpec barcode;
};

class Control {
public:
  Control(Section* section, ControlKind kind, const QString& name);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind Kind() const { return m_kind; }
  // The type name the control was created with, in the form "DDActiveReports.Field".
  QString TypeName() const;
  Section* Parent() const { return m_section; }

  // By name, case-insensitive. Nested values by a dotted name ("Font.Bold", "Border.TopStyle").
  // A name the kind does not have, or a value that cannot be taken, throws ReportError.
  QVariant property(const QString& name) const;
  void setProperty(const QString& name, const QVariant& value);
  bool hasProperty(const QString& name) const;
  // The property names this kind offers.
  static QStringList propertyNames(ControlKind kind);

  // Typed access to what the layout and the builders use most.
  QString Name() const { return s.Name; }
  void setName(const QString& n);
  double Left() const { return s.Left; }
  void setLeft(double v) { s.Left = v; }
  double Top() const { return s.Top; }
  void setTop(double v) { s.Top = v; }
  double Width() const { return s.Width; }
  void setWidth(double v) { s.Width = v; }
  double Height() const { return s.Height; }
  void setHeight(double v) { s.Height = v; }
  bool Visible() const { return s.Visible; }
  void setVisible(bool v) { s.Visible = v; }
  QString Caption() const { return s.Caption; }
  void setCaption(const QString& v) { s.Caption = v; }
  QString Text() const { return s.Text; }
  void setText(const QString& v) { s.Text = v; }
  QVariant Value() const { return s.Value; }
  void setValue(const QVariant& v) { s.Value = v; }
  QString DataField() const { return s.DataField; }
  void setDataField(const QString& v) { s.DataField = v; }
  QString OutputFormat() const { return s.OutputFormat; }
  void setOutputFormat(const QString& v) { s.OutputFormat = v; }
  const Font& font() const { return s.font; }
  void setFont(const Font& f) { s.font = f; }
  OleColor ForeColor() const { return s.ForeColor; }
  void setForeColor(OleColor c) { s.ForeColor = c; }
  Border& border() { return s.border; }
  const QImage& Picture() const { return s.Picture; }
  void setPicture(const QImage& img) { s.Picture = img; }
  BarcodeSpec& barcode() { return s.barcode; }
  const BarcodeSpec& barcode() const { return s.barcode; }

  // The whole state: the layout keeps copies of it per printed section.
  const ControlState& state() const { return s; }
  void restoreState(const ControlState& st) { s = st; }

private:
  Section* m_section;
  ControlKind m_kind;
  ControlState s;
};

// Loads a picture file; throws ReportError (FileError) when the file is missing or no picture.
QImage LoadPicture(const QString& path);

} // namespace qx::report
