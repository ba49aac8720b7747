// The fixed table of numbered messages, in its stored order. Codes that nothing reports
// (65, 2001, 9002, 9900) stay, so that their numbers are never reused.
#include "diag/messages.h"

namespace zelb {

const MessageEntry MessageTable[] = {
    {MSG_NO_MEMORY, u"ワーク領域確保に失敗しました Size:%d", 1},
    {MSG_OPEN_FAILED, u"ファイル「%s」のオープンに失敗しました。\nLastError:%08x", 2},
    {MSG_CREATE_FAILED, u"ファイル「%s」の作成に失敗しました。", 1},
    {MSG_SEEK_FAILED, u"ファイルポインタの設定に失敗しました", 0},
    {MSG_READ_FAILED, u"ファイルの読み込みに失敗しました。\nLastError:%08x", 1},
    {MSG_WRITE_FAILED, u"ファイルの書き込みに失敗しました", 0},
    {MSG_SIZE_FAILED, u"ファイルサイズの取得に失敗しました", 0},
    {MSG_SET_END_FAILED, u"ファイル最終位置設定に失敗しました", 0},
    // Logs that are not whole 202-byte lines, logs replaced or lost under the program, and
    // an index the program has to do without.
    {MSG_NOT_BACKUP_TEXT, u"ファイル「%s」はTurbo HAMLOGのバックアップテキストではありません。\n%s", 2},
    {MSG_BAD_LINE, u"ファイル「%s」の%d行目は%dバイトです（正しくは200桁とCR LFの202バイト）。\nこのファイルは開きません。行を直してから開いてください。", 3},
    {MSG_TRAILING_BYTES, u"ファイル「%s」の末尾%dバイトは行になっていません。\n次に追加するQSOがその位置に書かれます。", 2},
    {MSG_LOG_REPLACED, u"ファイル「%s」はほかのプログラムに置き換えられました。\n開き直しました。操作をもう一度行ってください。", 1},
    {MSG_INDEX_OFF, u"インデクスファイル「%s」を使わずに続けます（%s）。\n削除はDマークで行い、インデクスは次回の起動時に作り直します。", 2},
    {MSG_LOG_CHANGED, u"ファイル「%s」はほかのプログラムに書き換えられました（%d件から%d件に）。\n表示し直します。操作をもう一度行ってください。", 3},
    {MSG_LOG_READ_ONLY, u"ファイル「%s」は読み取り専用です（%d行目が壊れています）。\n書き込みはできません。", 2},
    {MSG_LOG_OPENED_READ_ONLY, u"ファイル「%s」は書き込めないため、読み取り専用で開きました（%s）。\n表示・検索・出力はできますが、QSOの保存・変更・削除はできません。", 2},
    {MSG_LOG_WRITE_REFUSED, u"ファイル「%s」は読み取り専用で開いているため、書き込みません（%s）。", 2},
    {MSG_INDEX_SCAN_READ_ONLY, u"読み取り専用のログのインデクスファイル「%s」を作れないため、インデクスを使わずに検索します（%s）。", 2},
    // Appends of many records are all or none: what a kill left half done is taken back, and a
    // take-back that fails names the rows it left.
    {MSG_APPEND_UNDONE, u"ファイル「%s」への%d件の追加は途中で終わっていたため、取り消しました。\n追加をもう一度行ってください。", 2},
    {MSG_SAVE_MAY_REMAIN, u"ファイル「%s」の%d行目に、保存を確かめられなかったQSOが残っているかもしれません。\n入力した内容はダイアログに残っています。一覧でその行を確かめてから保存し直してください。", 2},
    {MSG_APPEND_NOT_TAKEN_BACK, u"ファイル「%s」の%d行目から%d行目に、取り消せなかった追加のQSOが残っています。\n一覧で確かめてください。", 3},
    {MSG_REGISTRY_OPEN, u"レジストリオープンに失敗しました", 0},
    {MSG_REGISTRY_CREATE, u"レジストリ作成に失敗しました", 0},
    {MSG_REGISTRY_SET, u"レジストへの登録に失敗しました Key:%s", 1},
    {MSG_REGISTRY_QUERY, u"レジストリからの読み込みに失敗しました Key:%s", 1},
    {MSG_SETTINGS_NOT_FILE, u"設定ファイル「%s」は読み込みません（%s）。\n既定の設定で起動します。このファイルには書き込みません。", 2},
    {MSG_DIALOG_FAILED, u"ダイアログの作成に失敗しました", 0},
    {MSG_UNKNOWN_CODE, u"メッセージ編集に失敗しました Code:%d", 1},
    {MSG_PAGE_ZERO, u"ページＩＤ不正(Zero)", 0},
    {MSG_INDEX_DAMAGED, u"インデクスファイルが壊れました", 0},
    {MSG_BAD_BUFFER_TAG, u"解放するページアドレスが不正です", 0},
    {MSG_NO_DATA, u"検索した結果データはありませんでした", 0},
    {MSG_DUPLICATE, u"この局とは一度交信しています（二重交信）", 0},
    {MSG_HISTORY_NOT_DELETABLE, u"ベースログファイルの交信履歴は削除できません", 0},
    {MSG_ADD_LOG_IS_BASE_LOG, u"ファイル「%s」はベースログとして使用中です。\n追加ログには別のファイルを選んでください。", 1},
    {MSG_ROW_CHANGED, u"ファイル「%s」の%d行目は、このダイアログが開いてから別のQSOになりました。\n変更は書き込みません。入力した内容はダイアログに残っています。", 2},
    // Shift-JIS would hold '?' in the character's place: the dialog keeps the typed text instead.
    {MSG_UNSTORABLE_CHARACTER, u"%s欄の文字%sはログ（Shift-JIS）に保存できません。\nその文字を書き換えてから保存してください。入力した内容はダイアログに残っています。", 2},
    {MSG_CONTEST_SYNTAX, u"コンテストファイル「%s」の%d行目が読めません: %s\nほかのファイルを選んでください。", 3},
    {MSG_BASE_LOG_KEPT, u"ベースログ「%s」を開けなかったため、ベースログは「%s」のままです。", 2},
    {MSG_CONTEST_RUNAWAY, u"コンテストファイル「%s」の動作が%d個を超えたため、途中で止めました。\nEXECで互いを呼び合うボタンがないか確かめてください。", 2},
    // A Cabrillo log goes to a contest robot: a contact that cannot be written stops the export
    // rather than go missing from the entry.
    {MSG_CABRILLO_HEADER, u"コンテストファイル「%s」のCabrillo見出しが読めません（%d行目）: %s", 3},
    {MSG_CABRILLO_RECORD, u"ログ「%s」の%d行目の交信はCabrilloに出せません: %s\n直してからもう一度出力してください。", 3},
    {MSG_CABRILLO_WRITTEN, u"Cabrillo「%s」に%d件の交信を書き出しました（コンテスト交換のない%d件を除く）。", 3},
    {MSG_CHANGES_EXPORTED, u"ベースログの変更%d件を追加ログ「%s」にコピーしました。\n追加ログにすでにある%d件はコピーしていません。", 3},
    {MSG_ROW_LOG_CLOSED, u"このQSOのログファイルは閉じられたため、変更を書き込めません。\n入力した内容はダイアログに残っています。", 0},
    // A default-values file the program could not read whole is never written over: the lines
    // it left out would be lost.
    {MSG_DEFAULTS_NOT_TEXT, u"ファイル「%s」は既定値ファイルとして読めません。\n値は読み込まず、このファイルは書き換えません。", 1},
    {MSG_DEFAULTS_BAD_LINES, u"既定値ファイル「%s」の%d行目は文字として読めないバイトを含みます（そのような行は%d行）。\nその行を除いて読み込みました。直すまで、このファイルは書き換えません。", 3},
    {MSG_DEFAULTS_KEPT, u"既定値ファイル「%s」には読み込んでいない内容があるため、書き換えませんでした。\nファイルを直してから、起動し直すか選び直してください。", 1},
    // ADIF exchange with other loggers.
    {MSG_ADIF_EXPORTED, u"ADIFファイル「%s」に%d件を書き出しました。\n日付か時刻が読めないため除いたQSO: %d件", 3},
    {MSG_ADIF_IMPORTED, u"ADIFファイル「%s」: 追加 %d件、重複 %d件、拒否 %d件%s", 5},
    {MSG_ADIF_NOT_WRITTEN, u"ADIFファイル「%s」は書き出していません。", 1},
    {MSG_ADIF_NO_RECORD, u"ADIFファイル「%s」には交信の記録（<EOR>で終わるレコード）がありません。\n何も取り込んでいません。", 1},
    // Every output a user names (exports, Cabrillo) is checked before it is written: a log or
    // a file the settings name is never replaced by it.
    {MSG_OUTPUT_PROTECTED, u"ファイル「%s」は%sです。\n出力先にはできません。別の名前を選んでください。", 2},
    {MSG_OUTPUT_EXISTS, u"ファイル「%s」は既にあります。\n置き換えますか？", 1},
    {MSG_OUTPUT_NEEDS_FORCE, u"ファイル「%s」は既にあります。\n置き換えるときは --force を付けてください。", 1},
    {MSG_OUTPUT_SETTINGS_UNREAD, u"設定ファイル「%s」が読めないため、出力先がログや設定のファイルでないことを確かめられません。\n何も書き出していません。", 1},
    {MSG_MASTER_FORMAT, u"マスターファイルのフォーマットが不正です。", 0},
    {MSG_SYNTAX, u"解析不可能な構文が検出されました。\nLine:%d Text:\"%s\"", 2},
    {MSG_SYNTAX_USAGE, u"構文の使用方法に誤りが有ります。\nLine:%d Syntax:%s", 2},
    {MSG_ARGUMENT_COUNT, u"メッセージ編集に使用するパラメータ数が異常です Code:%d", 1},
    {MSG_UNSUPPORTED, u"未サポートの機能が要求されました。Function:%s", 1},
    {MSG_CALL_CONVERSION, u"コールサインの変換に失敗しました。 Call:%s", 1},
    {MSG_UNSUPPORTED_FUNCTION, u"未サポートの関数がコールされました。Function:%s", 1},
    {MSG_JAALL_DAMAGED, u"ＪＡＡＬＬファイルは壊れています。File:%s", 1},
    {MSG_JAALL_UNSUPPORTED, u"未対応のＪＡＡＬＬファイルです。File:%s", 1},
    {MSG_DEBUG_MODE, u"デバッグモードで動作！ Mode:0x%08X", 1},
    {0, nullptr, 0},
};

}  // namespace zelb
