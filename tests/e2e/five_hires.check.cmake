# five_hires.check.cmake: the result panel of the first run, the stored record, the ad break.
set(card "Canvas/GamePanel/ResultPanel/Card")
dump_value(text run1.json "${card}/ResultText/Text" components Text text)
expect_eq("${text}" "5人录取!" "result text")
count_active(n run1.json "${card}/Scroll/Content/Hire(\\[[0-9]+\\])?")
expect_eq(${n} 5 "active result slots")
dump_value(state run1.json "Canvas/GamePanel" components Animator state)
expect_eq("${state}" "result" "first run's ending")

saved_record(rec)
string(JSON hired LENGTH "${rec}" nList)
expect_eq(${hired} 5 "hired names stored")
string(JSON deck LENGTH "${rec}" currentQList)
expect_eq(${deck} 200 "stored deck")

dump_value(state run2.json "Canvas/GamePanel" components Animator state)
expect_eq("${state}" "cm_result" "second run's ending")
dump_value(gameover run2.json "Canvas/GamePanel/ResultPanel/Card/ResultText/Text" components Text text)
expect_eq("${gameover}" "0人录取!" "second run's result text")
