# Sourced by the benchmark scripts: the benchmark calendar, every setting and 254 events in
# one month, with both windows where a 1280 x 1024 display holds them.
#
#   write_calendar FILE MONTH YEAR

write_calendar() {
  local file=$1 month=$2 year=$3 bar key i
  {
    bar=$(printf '=%.0s' $(seq 70))
    echo "$bar"
    echo "Nudgelet for OS/2 - benchmark calendar"
    echo "Version 1.00 - 254 events"
    echo "$bar"
    echo "ToDoWindow=25,20,320,256,0"
    echo "CalWindow=256,204,960,768,0"
    for key in ToDoBColor=6 ToDoFColor=-1 Clr_HighTxt=2 Clr_DayColor=2 Clr_Highlight=6 \
               Clr_DoneHighlight=5 Clr_DoneText=-1 Clr_Text=-1 Clr_RemindDone=8 Clr_Light=-2 \
               Clr_Middle=15 Clr_Dark=8 DayAlign=3 DrwCalBdrLines=1 DrwBdrAroundDay=1 Drw3DCal=1 \
               ShwToDo=1 UseQckReminder=1 ShwCalCtrls=1 ShwToDoCtrls=1 LabelDays=1 \
               AbbrvWeekDays=1 AbbrvMonth=0 HighlightToday=1 RemindIfDone=1 AskBeforeDelete=1 \
               ReplaySound=5 SnoozeTime=9 DaysInAdvance=7 ToDoFont=none CalFont=none; do
      echo "$key"
    done
    echo
    echo "NumReminders=254"
    for i in $(seq 0 253); do
      echo "Event=1,$((i % 3 == 0)),14,$month,$((i % 28 + 1)),$year,$((i % 24)),$((i % 60)),0,6,0,0,3,DEFAULT.WAV,Event number $i of the benchmark"
    done
  } > "$file"
}
