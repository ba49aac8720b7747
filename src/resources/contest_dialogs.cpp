// The contest entry dialog in its two layouts. Its buttons have no captions of their own: the
// contest file gives them theirs at every reset. A caption-less button is four cells wide, room
// for a report digit or a short word; the call buttons hold a six-character call.
#include "resources/resources.h"
#include "resources/template_parts.h"

namespace zelb {
namespace {

using tpl::Static;

ControlTemplate Label(const char16_t* text, int x, int y, int width) { return Static(text, -1, x, y, width); }
ControlTemplate Field(int id, int x, int y, int width) { return tpl::Edit(id, x, y, width, ES_UPPERCASE | ES_AUTOHSCROLL); }
ControlTemplate Push(int id, int x, int y, int width) { return tpl::Button(u"", id, x, y, width); }
ControlTemplate DropDown(int id, int x, int y, int width) { return tpl::DropDown(id, x, y, width, 5); }

// A row of `count` buttons from `first` on, `step` units apart.
void AddButtons(DialogTemplate* dialog, int first, int count, int x, int y, int width, int step) {
  for (int i = 0; i < count; ++i) dialog->controls.push_back(Push(first + i, x + i * step, y, width));
}

// The controls only the contest file's EXEC reaches, and 1106, which nothing names: there,
// hidden by the dialog when it opens.
void AddHiddenButtons(DialogTemplate* dialog) {
  for (int id : {IDC_CONTEST_FSER, IDC_CONTEST_FREG, IDC_CONTEST_FCLR, IDC_CONTEST_BUTTON}) {
    dialog->controls.push_back(Push(id, 0, 0, 4));
  }
}

// 70 cells across: the exchange on one line, then the call buttons, the report buttons and the
// others.
DialogTemplate Landscape() {
  DialogTemplate dialog{DIALOG_CONTEST, u"Contest", 0, 0, 280, 64, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                        {
                            Label(u"Call", 4, 0, 32),   Field(IDC_CONTEST_ECAL, 4, 8, 32),
                            Label(u"/P", 40, 0, 12),    Field(IDC_CONTEST_EARA, 40, 8, 12),
                            Label(u"Snt", 56, 0, 16),   Field(IDC_CONTEST_ERSS, 56, 8, 16),
                            Label(u"Rcv", 76, 0, 16),   Field(IDC_CONTEST_ERSR, 76, 8, 16),
                            Label(u"Sent", 96, 0, 40),  Field(IDC_CONTEST_ECDS, 96, 8, 40),
                            Label(u"Rcvd", 140, 0, 80), Field(IDC_CONTEST_ECD1, 140, 8, 40),
                            Field(IDC_CONTEST_ECD2, 184, 8, 36),
                            Label(u"Freq", 224, 0, 28), DropDown(IDC_CONTEST_FREQ, 224, 8, 28),
                            Label(u"Mode", 252, 0, 24), DropDown(IDC_CONTEST_MODE, 252, 8, 24),
                        }};
  AddButtons(&dialog, IDC_CONTEST_BCL0, 6, 4, 20, 40, 44);
  AddButtons(&dialog, IDC_CONTEST_BRS0, 10, 4, 32, 20, 24);
  AddButtons(&dialog, IDC_CONTEST_BOT0, 5, 4, 44, 24, 28);
  AddButtons(&dialog, IDC_CONTEST_BPT1, 3, 148, 44, 24, 28);
  AddButtons(&dialog, IDC_CONTEST_BFN1, 3, 4, 56, 24, 28);
  AddHiddenButtons(&dialog);
  return dialog;
}

// 28 cells across, for a portrait screen of 30 columns.
DialogTemplate Portrait() {
  DialogTemplate dialog{DIALOG_CONTEST_PORTRAIT, u"Contest", 0, 0, 112, 128, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                        {
                            Label(u"Call", 0, 0, 32),  Field(IDC_CONTEST_ECAL, 0, 8, 32),
                            Label(u"/P", 36, 0, 12),   Field(IDC_CONTEST_EARA, 36, 8, 12),
                            Label(u"Snt", 52, 0, 16),  Field(IDC_CONTEST_ERSS, 52, 8, 16),
                            Label(u"Rcv", 72, 0, 16),  Field(IDC_CONTEST_ERSR, 72, 8, 16),
                            Label(u"Sent", 0, 16, 40), Field(IDC_CONTEST_ECDS, 0, 24, 36),
                            Label(u"Rcvd", 40, 16, 72), Field(IDC_CONTEST_ECD1, 40, 24, 36),
                            Field(IDC_CONTEST_ECD2, 80, 24, 32),
                            DropDown(IDC_CONTEST_FREQ, 0, 36, 36), DropDown(IDC_CONTEST_MODE, 40, 36, 28),
                        }};
  AddButtons(&dialog, IDC_CONTEST_BCL0, 3, 0, 48, 36, 38);
  AddButtons(&dialog, IDC_CONTEST_BCL0 + 3, 3, 0, 56, 36, 38);
  AddButtons(&dialog, IDC_CONTEST_BRS0, 5, 0, 68, 20, 22);
  AddButtons(&dialog, IDC_CONTEST_BRS0 + 5, 5, 0, 76, 20, 22);
  AddButtons(&dialog, IDC_CONTEST_BOT0, 5, 0, 88, 20, 22);
  AddButtons(&dialog, IDC_CONTEST_BPT1, 3, 0, 100, 20, 22);
  AddButtons(&dialog, IDC_CONTEST_BFN1, 3, 0, 112, 20, 22);
  AddHiddenButtons(&dialog);
  return dialog;
}

}  // namespace

void RegisterContestDialogs() {
  RegisterDialogTemplate(Landscape());
  RegisterDialogTemplate(Portrait());
}

}  // namespace zelb
