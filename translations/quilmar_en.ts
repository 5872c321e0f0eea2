<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BatchCommand</name>
    <message>
        <source>quilmar-cli batch：需要 --plan、--report 和至少一个 --port</source>
        <translation>quilmar-cli batch: needs --plan, --report and at least one --port</translation>
    </message>
    <message>
        <source>计划表 PLAN.csv：列 id,net,power,baud,channel,user（顺序不限），id 为 next 表示上一行的 id 加 1；每个模块ID只能出现一次。</source>
        <translation>Plan PLAN.csv: columns id,net,power,baud,channel,user (in any order); an id of next means the previous row&apos;s id plus 1; each module ID may appear only once.</translation>
    </message>
    <message>
        <source>只检查计划和报告，说明还要做几行，不打开端口。</source>
        <translation>Only check the plan and the report and say how many rows are left; open no port.</translation>
    </message>
    <message>
        <source>计划 %1 行，已完成 %2 行，还要做 %3 行.</source>
        <translation>Plan rows: %1, done: %2, left to do: %3.</translation>
    </message>
    <message>
        <source>计划中的 %1 行都已完成.</source>
        <translation>All %1 rows of the plan are done.</translation>
    </message>
    <message>
        <source>计划中的 %1 行都已处理：%2 行已完成，%3 行的ID已由其他模块得到或已报废.</source>
        <translation>All %1 rows of the plan are settled: %2 done, %3 whose IDs went to other modules or were scrapped.</translation>
    </message>
    <message>
        <source>按计划表批量设置模块：每个 --port 一个工位，同时进行。等模块应答，取计划中下一行，读版本，记下要发的设置帧，设置，确认，核对，写一行报告（写入磁盘后才接下一个模块），等模块取下。再次以同一报告运行时接着做。设置帧发出而没有核对的模块状态不明：它的ID不会给别的模块，直到它被放回工位核对，或用 records settle 处理。Ctrl+C、SIGTERM、SIGHUP：各工位做完手上的模块并记入报告后停止。</source>
        <translation>Set up modules in bulk from a plan: one jig per --port, all working at once. Each jig waits for a module to answer, takes the plan&apos;s next row, reads the version, writes down the set frame it is about to send, sets, confirms, verifies, writes a report row (on disk before the next module is taken) and waits for the module to be removed. Run again with the same report to go on. A module whose set frame went out without being verified is in doubt: its ID goes to no other module until the module is verified in a jig again, or settled with records settle. Ctrl+C, SIGTERM, SIGHUP: each jig finishes the module in hand, records it in the report and stops.</translation>
    </message>
</context>
<context>
    <name>BatchDisplay</name>
    <message>
        <source>第%1行</source>
        <extracomment>A line of the plan.</extracomment>
        <translation>line %1</translation>
    </message>
    <message>
        <source>上一个 %1 通过</source>
        <translation>last %1 passed</translation>
    </message>
    <message>
        <source>上一个 %1 失败：%2</source>
        <translation>last %1 failed: %2</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <extracomment>A jig&apos;s step, and why its port was lost.</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>完成 %1</source>
        <translation>passed %1</translation>
    </message>
    <message>
        <source>失败 %1</source>
        <translation>failed %1</translation>
    </message>
    <message>
        <source>%1 没有设置：%2</source>
        <translation>%1 not set: %2</translation>
    </message>
    <message>
        <source>%1 行没有设置：它们的ID已由其他模块得到.</source>
        <translation>%1 rows not set: their IDs had been given to other modules.</translation>
    </message>
    <message>
        <source>上一个 %1 状态不明：%2</source>
        <translation>last %1 in doubt: %2</translation>
    </message>
    <message>
        <source>不明 %1</source>
        <translation>in doubt %1</translation>
    </message>
    <message>
        <source>完成 %1 个模块，失败 %2 个，状态不明 %3 个，计划中还剩 %4 行. 报告：%5</source>
        <translation>Modules passed: %1, failed: %2, in doubt: %3, plan rows left: %4. Report: %5</translation>
    </message>
    <message>
        <source>没有设置任何模块：手上模块所取的每一行，ID都已由其他模块得到</source>
        <translation>No module was set: the ID of every row the modules in hand took had gone to other modules</translation>
    </message>
</context>
<context>
    <name>BatchFiles</name>
    <message>
        <source>报告</source>
        <translation>the report</translation>
    </message>
    <message>
        <source>计划表</source>
        <translation>the plan</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>the port</translation>
    </message>
</context>
<context>
    <name>BatchOptions</name>
    <message>
        <source>记录库：sqlite:PATH、postgresql://[用户@][主机][:端口]/库[?参数]、postgresql:///?service=服务名 或 none（默认：QUILMAR_RECORDS，否则本机的 SQLite 记录库）。密码请放在 ~/.pgpass、PGPASSFILE 或 PGPASSWORD 中。</source>
        <translation>The records store: sqlite:PATH, postgresql://[user@][host][:port]/db[?parameters], postgresql:///?service=NAME or none (default: QUILMAR_RECORDS, else this machine&apos;s SQLite store). Keep a password in ~/.pgpass, PGPASSFILE or PGPASSWORD.</translation>
    </message>
    <message>
        <source>报告 REPORT.csv（UTF-8）：time,port,row,version,before,after,result,detail,id。运行期间独占。</source>
        <translation>Report REPORT.csv (UTF-8): time,port,row,version,before,after,result,detail,id. Held exclusively while the batch runs.</translation>
    </message>
    <message>
        <source>本生产线在记录中的名字（默认：主机名；最多64个字符）。</source>
        <translation>This production line&apos;s name in the records (default: the host name; at most 64 characters).</translation>
    </message>
    <message>
        <source>id 为 auto 的行从这个范围中取最小的空闲ID，如 1000-1FFF。</source>
        <translation>Rows whose id is auto take the lowest free ID of this range, such as 1000-1FFF.</translation>
    </message>
    <message>
        <source>应为两个四位十六进制的ID，如 1000-1FFF，前一个不大于后一个</source>
        <translation>expected two IDs of four hex digits, such as 1000-1FFF, the first not above the second</translation>
    </message>
    <message>
        <source>警告：--records 中的密码在进程列表中对本机所有用户可见。请把密码放在 ~/.pgpass 或 PGPASSFILE 所指的文件中（一行 主机:端口:库:用户:密码，权限 0600），或放在环境变量 PGPASSWORD 中，或使用 postgresql:///?service=服务名。</source>
        <translation>Warning: the password in --records is visible to every user of this machine in the process list. Keep it in ~/.pgpass or the file PGPASSFILE names (a line host:port:database:user:password, mode 0600), or in the environment variable PGPASSWORD, or use postgresql:///?service=NAME.</translation>
    </message>
</context>
<context>
    <name>BatchRun</name>
    <message>
        <source>模块 %1（计划第%2行，端口%3）已设置并核对，但没有记入报告：%4</source>
        <translation>Module %1 (plan line %2, port %3) was set and verified but is not in the report: %4</translation>
    </message>
    <message>
        <source>模块 %1（计划第%2行，端口%3）设置失败（%4），也没有记入报告：%5</source>
        <translation>Module %1 (plan line %2, port %3) failed to set (%4) and is not in the report either: %5</translation>
    </message>
    <message>
        <source>批量至少需要一个工位（端口）</source>
        <translation>A batch needs at least one jig (port)</translation>
    </message>
    <message>
        <source>网络 %1 在 %2 中已没有空闲的ID</source>
        <translation>network %1 has no free ID left in %2</translation>
    </message>
    <message>
        <source>ID已由生产线 %1 于 %2 给出或预留</source>
        <translation>the ID was given or reserved by line %1 at %2</translation>
    </message>
    <message>
        <source>模块 %1（计划第%2行，端口%3）已记入报告，但记录库没有记下：之后用 quilmar-cli records sync 补记</source>
        <translation>module %1 (plan line %2, port %3) is in the report but not in the records store: write it there later with quilmar-cli records sync</translation>
    </message>
    <message>
        <source>程序中断时设置帧还没有发出</source>
        <translation>the program stopped before the set frame went out</translation>
    </message>
    <message>
        <source>程序中断：设置帧可能已发出，没有核对</source>
        <translation>the program stopped: the set frame may have gone out, and was not verified</translation>
    </message>
    <message>
        <source>记录库中此ID已被释放</source>
        <translation>the ID was freed in the records store</translation>
    </message>
    <message>
        <source>记录库中此ID已报废</source>
        <translation>the ID was scrapped in the records store</translation>
    </message>
    <message>
        <source>已由生产线 %1 核对</source>
        <translation>verified by line %1</translation>
    </message>
    <message>
        <source>ID已由生产线 %1 给出</source>
        <translation>the ID was given by line %1</translation>
    </message>
    <message>
        <source>记录库无法写入，设置帧没有发出</source>
        <translation>the records store could not be written: the set frame did not go out</translation>
    </message>
    <message>
        <source>无法开始批量：%1</source>
        <translation>cannot start the batch: %1</translation>
    </message>
    <message>
        <source>计划中有 id 为 auto 的行：需要记录库（--records）和ID范围（--id-range）</source>
        <translation>the plan has rows whose id is auto: they need a records store (--records) and an ID range (--id-range)</translation>
    </message>
    <message>
        <source>记录库没有记下这份报告的 %1 个模块，而且无法补记：
%2
用 quilmar-cli records find 查明这些ID的去向，再继续这份报告</source>
        <translation>the records store misses %1 modules of this report and cannot take them:
%2
Find out where those IDs went with quilmar-cli records find before going on with this report</translation>
    </message>
    <message>
        <source>记录库中本运行对网络 %1 模块ID %2 的预留已被释放（有人运行了 records release？）</source>
        <translation>this run&apos;s reservation of module ID %2 on network %1 was released in the records store (did someone run records release?)</translation>
    </message>
    <message>
        <source>ID在生产线 %1 状态不明（%2 起）：它可能已在一个模块上</source>
        <translation>the ID is in doubt on line %1 (since %2): it may be on a module</translation>
    </message>
    <message>
        <source>ID已报废（生产线 %1，%2）</source>
        <translation>the ID was scrapped (line %1, %2)</translation>
    </message>
    <message>
        <source>计划第%1行，端口%2</source>
        <translation>plan line %1, port %2</translation>
    </message>
    <message>
        <source>另一批量留下的，端口%1</source>
        <translation>left by another batch, port %1</translation>
    </message>
    <message>
        <source>模块 %1（%2）状态不明：设置帧已发出，没有核对，它可能已带有此ID。把它放回任一工位重新核对；找不到它时把ID报废：quilmar-cli records settle %1 --as scrapped</source>
        <translation>module %1 (%2) is in doubt: its set frame went out and was not verified, so it may carry the ID. Put it back into any jig to verify it; if it cannot be found, scrap the ID: quilmar-cli records settle %1 --as scrapped</translation>
    </message>
</context>
<context>
    <name>BatchSummary</name>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>已完成 %1/%2</source>
        <translation>Done %1/%2</translation>
    </message>
    <message>
        <source>每分钟 %1 个   已运行 %2   预计剩余 %3</source>
        <translation>%1 per minute   Run time %2   Est. time left %3</translation>
    </message>
    <message>
        <source>报告：%1</source>
        <translation>Report: %1</translation>
    </message>
    <message>
        <source>记录库：%1</source>
        <translation>Records store: %1</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>%1   未设置 %2</source>
        <translation>%1   Not set %2</translation>
    </message>
</context>
<context>
    <name>CliMain</name>
    <message>
        <source>列出本机的串口</source>
        <translation>List this machine&apos;s serial ports</translation>
    </message>
    <message>
        <source>查询模块当前的设置</source>
        <translation>Query the module&apos;s current settings</translation>
    </message>
    <message>
        <source>读取模块的固件版本</source>
        <translation>Read the module&apos;s firmware version</translation>
    </message>
    <message>
        <source>恢复模块的出厂设置</source>
        <translation>Restore the module&apos;s factory settings</translation>
    </message>
    <message>
        <source>设置模块参数（只改给出的项），确认并读回核对</source>
        <translation>Set module parameters (only those given), confirm and verify by reading back</translation>
    </message>
    <message>
        <source>发送一个命令字，显示回复</source>
        <translation>Send a frame and show the reply</translation>
    </message>
    <message>
        <source>逐字节解释一个命令字</source>
        <translation>Explain a frame byte by byte</translation>
    </message>
    <message>
        <source>计算命令字的校验码</source>
        <translation>Compute a frame&apos;s checksum</translation>
    </message>
    <message>
        <source>在各串口上找模块（各种波特率和USB模式）</source>
        <translation>Search the serial ports for modules (every baud rate and USB mode)</translation>
    </message>
    <message>
        <source>按计划表批量设置模块，写报告</source>
        <translation>Set up modules in bulk from a plan, writing a report</translation>
    </message>
    <message>
        <source>用法：%1 命令 [选项]</source>
        <translation>Usage: %1 COMMAND [options]</translation>
    </message>
    <message>
        <source>命令：</source>
        <translation>Commands:</translation>
    </message>
    <message>
        <source>%1 命令 --help 列出该命令的选项。</source>
        <translation>%1 COMMAND --help lists that command&apos;s options.</translation>
    </message>
    <message>
        <source>退出码：0 成功；1 模块没有响应、回复无效或核对失败；2 参数、取值、计划表或报告有误；3 端口错误；4 文件无法读取或写入；128+N 被信号 N 中止（Ctrl+C 为 130）。</source>
        <translation>Exit codes: 0 success; 1 no answer from the module, an invalid reply or a failed verification; 2 a wrong argument, value, plan or report; 3 a port error; 4 a file that cannot be read or written; 128+N stopped by signal N (130 for Ctrl+C).</translation>
    </message>
    <message>
        <source>%1：没有选项 %2</source>
        <translation>%1: unknown option %2</translation>
    </message>
    <message>
        <source>%1：没有这个命令 %2</source>
        <translation>%1: no such command %2</translation>
    </message>
    <message>
        <source>已中断.</source>
        <translation>Interrupted.</translation>
    </message>
    <message>
        <source>测试两个模块之间的无线链路：丢包和延迟</source>
        <translation>test the radio link between two modules: loss and latency</translation>
    </message>
    <message>
        <source>无法继续：%1</source>
        <translation>cannot go on: %1</translation>
    </message>
    <message>
        <source>生产记录：模块的记录、列表、导出，处理状态不明的ID，释放预留的ID</source>
        <translation>production records: a module&apos;s history, lists, export, settling IDs in doubt, releasing held IDs</translation>
    </message>
</context>
<context>
    <name>CommandFrame</name>
    <message>
        <source>不是18字节的命令帧(收到%1字节)</source>
        <translation>not an 18-byte frame (%1 bytes received)</translation>
    </message>
    <message>
        <source>帧头不是AA(收到%1)</source>
        <translation>header is not AA (received %1)</translation>
    </message>
    <message>
        <source>命令字不是%1(收到%2)</source>
        <translation>command byte is not %1 (received %2)</translation>
    </message>
    <message>
        <source>校验码错误(应为%1，收到%2)</source>
        <translation>bad checksum (expected %1, received %2)</translation>
    </message>
    <message>
        <source>长度错误：命令帧是 %1 字节，这里有 %2 字节</source>
        <translation>wrong length: a frame has %1 bytes, this one %2</translation>
    </message>
    <message>
        <source>长度字节错误：应为 %1，这里是 %2</source>
        <translation>wrong length byte: %2, expected %1</translation>
    </message>
    <message>
        <source>校验码错误：应为 %1，这里是 %2</source>
        <translation>wrong checksum: %2, expected %1</translation>
    </message>
    <message>
        <source>长度字节不是%1(收到%2)</source>
        <translation>length byte is not %1 (got %2)</translation>
    </message>
    <message>
        <source>第%1字节应为00(收到%2)</source>
        <translation>byte %1 should be 00 (got %2)</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>%1：需要一个 --port</source>
        <translation>%1: needs one --port</translation>
    </message>
    <message>
        <source>%1：需要一个 --port（给出了 %2 个）</source>
        <translation>%1: needs one --port (%2 given)</translation>
    </message>
    <message>
        <source>%1：命令字的%2</source>
        <translation>%1: in the frame, %2</translation>
    </message>
    <message>
        <source>%1：需要命令字</source>
        <translation>%1: needs a frame</translation>
    </message>
    <message>
        <source>%1：命令字有 %2 字节，最多 %3 字节</source>
        <translation>%1: the frame has %2 bytes, at most %3 are allowed</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>系统硬件错误，关闭退出</source>
        <translation>System hardware error; the program will close</translation>
    </message>
</context>
<context>
    <name>FieldChecks</name>
    <message>
        <source>输入错误，【模块ID项】必须是四位的16进制</source>
        <translation>Error: [Module ID] must be 4 hex digits</translation>
    </message>
    <message>
        <source>输入错误，【模块ID项】包含非法字符</source>
        <translation>Error: [Module ID] is not hex</translation>
    </message>
    <message>
        <source>输入错误，【网络ID项】必须是四位的16进制</source>
        <translation>Error: [Network ID] must be 4 hex digits</translation>
    </message>
    <message>
        <source>输入错误，【网络ID项】包含非法字符</source>
        <translation>Error: [Network ID] is not hex</translation>
    </message>
    <message>
        <source>输入错误，【通讯信道】必须是两位的16进制</source>
        <translation>Error: [Channel] must be 2 hex digits</translation>
    </message>
    <message>
        <source>输入错误，【通讯信道】包含非法字符</source>
        <translation>Error: [Channel] is not hex</translation>
    </message>
    <message>
        <source>输入错误，【自定义数据】必须是四位的16进制</source>
        <translation>Error: [User data] must be 4 hex digits</translation>
    </message>
    <message>
        <source>输入错误，【自定义数据】包含非法字符</source>
        <translation>Error: [User data] is not hex</translation>
    </message>
    <message>
        <source>输入错误，(%1)模块【通讯信道】范围应该是00~%2（十六进制）之间</source>
        <translation>Error: [Channel] of (%1) modules must be 00~%2 (hex)</translation>
    </message>
    <message>
        <source>输入错误，【RF Power】范围应该是0~%1之间</source>
        <translation>Error: [RF Power] must be 0~%1</translation>
    </message>
    <message>
        <source>输入错误，【波特率】范围应该是0~%1之间</source>
        <translation>Error: [Baud rate] must be 0~%1</translation>
    </message>
    <message>
        <source>输入错误，%1</source>
        <translation>Error: %1</translation>
    </message>
</context>
<context>
    <name>FrameCommands</name>
    <message>
        <source>命令字：两位一组的十六进制数字，组间可有空格</source>
        <translation>The frame: hex digits in pairs, spaces allowed between pairs</translation>
    </message>
    <message>
        <source>按命令字解析窗口的方式逐字节解释一个命令字（--type 决定功率和波特率的名称）。</source>
        <translation>Explain a frame byte by byte as the frame explainer window does (--type decides the power and baud rate names).</translation>
    </message>
    <message>
        <source>问题：%1</source>
        <translation>Problem: %1</translation>
    </message>
    <message>
        <source>按“校验码生成”的方式计算命令字的校验码。</source>
        <translation>Compute a frame&apos;s checksum as the Checksum button does.</translation>
    </message>
    <message>
        <source>总和%1</source>
        <translation>Sum %1</translation>
    </message>
    <message>
        <source>余数%1</source>
        <translation>Remainder %1</translation>
    </message>
    <message>
        <source>校验码:%1</source>
        <translation>Checksum: %1</translation>
    </message>
</context>
<context>
    <name>FrameExplanation</name>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>设置确认(返回)</source>
        <translation>Set confirmation (reply)</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>发射功率:%1</source>
        <translation>TX power:%1</translation>
    </message>
    <message>
        <source>发射功率:设置错误.</source>
        <translation>TX power:invalid.</translation>
    </message>
    <message>
        <source>波特率:9600bps</source>
        <translation>Baud rate:9600bps</translation>
    </message>
    <message>
        <source>波特率固定9600bps)</source>
        <translation>Baud fixed:9600bps</translation>
    </message>
    <message>
        <source>波特率:%1</source>
        <translation>Baud rate:%1</translation>
    </message>
    <message>
        <source>波特率:设置错误.</source>
        <translation>Baud rate:invalid.</translation>
    </message>
    <message>
        <source>（%1）模块 命令字解析</source>
        <translation>Frame explained (%1 module)</translation>
    </message>
    <message>
        <source>Baud 1Byte(0~6)波特率</source>
        <translation>Baud 1Byte(0~6) line speed</translation>
    </message>
    <message>
        <source>Baud 1Byte(4)波特率</source>
        <translation>Baud 1Byte(4) line speed</translation>
    </message>
    <message>
        <source>模块ID:0x%1</source>
        <translation>Module ID:0x%1</translation>
    </message>
    <message>
        <source>网络ID:0x%1</source>
        <translation>Network ID:0x%1</translation>
    </message>
    <message>
        <source>通信信道:0x%1</source>
        <translation>Channel:0x%1</translation>
    </message>
    <message>
        <source>自定义数据:0x%1</source>
        <translation>User data:0x%1</translation>
    </message>
    <message>
        <source>模块版本参数</source>
        <translation>Version reply</translation>
    </message>
    <message>
        <source>设置参数长度错误</source>
        <translation>Bad frame length</translation>
    </message>
</context>
<context>
    <name>HelpPictures</name>
    <message>
        <source>设置模式接线</source>
        <translation>Setup mode wiring</translation>
    </message>
    <message>
        <source>NV_80A 模块设置模式接线</source>
        <translation>NV_80A setup mode wiring</translation>
    </message>
    <message>
        <source>ARV_A 模块设置模式接线</source>
        <translation>ARV_A setup mode wiring</translation>
    </message>
    <message>
        <source>ARV_B 模块设置模式接线</source>
        <translation>ARV_B setup mode wiring</translation>
    </message>
    <message>
        <source>3.3V 电源</source>
        <translation>3.3V supply</translation>
    </message>
    <message>
        <source>电源 VCC</source>
        <translation>Supply VCC</translation>
    </message>
    <message>
        <source>LED 常亮：模块处于设置模式</source>
        <translation>LED steady: setup mode</translation>
    </message>
    <message>
        <source>LED 闪烁：模块正在传输数据</source>
        <translation>LED blinking: sending data</translation>
    </message>
    <message>
        <source>SET 悬空为高电平，</source>
        <translation>SET open: high level;</translation>
    </message>
    <message>
        <source>低电平有效</source>
        <translation>active low</translation>
    </message>
    <message>
        <source>SET、CS 接地后上电，模块进入设置模式</source>
        <translation>SET, CS to GND, then power: setup mode</translation>
    </message>
    <message>
        <source>USB-TTL 的 Rx</source>
        <translation>USB-TTL Rx</translation>
    </message>
    <message>
        <source>USB-TTL 的 Tx</source>
        <translation>USB-TTL Tx</translation>
    </message>
    <message>
        <source>单片机 40 脚</source>
        <translation>MCU, 40 pins</translation>
    </message>
    <message>
        <source>无线模块</source>
        <translation>Radio module</translation>
    </message>
    <message>
        <source>模块 RXD 接单片机 TXD，模块 TXD 接单片机 RXD</source>
        <translation>Module RXD to MCU TXD, module TXD to MCU RXD</translation>
    </message>
    <message>
        <source>红色连线为模块进入设置模式必须连接的线</source>
        <translation>Red wires: needed for setup mode</translation>
    </message>
    <message>
        <source>正面</source>
        <translation>Front</translation>
    </message>
    <message>
        <source>背面</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>HelpText</name>
    <message>
        <source>显示本帮助后退出。</source>
        <translation>Show this help and exit.</translation>
    </message>
    <message>
        <source>显示版本后退出。</source>
        <translation>Show the version and exit.</translation>
    </message>
    <message>
        <source>用法：%1 [选项]%2</source>
        <translation>Usage: %1 [options]%2</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>参数：</source>
        <translation>Arguments:</translation>
    </message>
    <message>
        <source>%1：没有选项 %2</source>
        <translation>%1: unknown option %2</translation>
    </message>
    <message>
        <source>%1：%2 缺少取值</source>
        <translation>%1: %2 needs a value</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>（%1 --help 列出用法）</source>
        <translation> (%1 --help lists the usage)</translation>
    </message>
    <message>
        <source>%1：多余的参数 %2</source>
        <translation>%1: extra arguments: %2</translation>
    </message>
    <message>
        <source>%1：%2 只能给一次</source>
        <translation>%1: %2 may be given only once</translation>
    </message>
</context>
<context>
    <name>HexCodec</name>
    <message>
        <source>第 %1 个字符“%2”缺少同一字节的第二位数字（每个字节两位十六进制数字）</source>
        <translation>character %1 &apos;%2&apos; lacks its byte&apos;s second digit (a byte is two hex digits)</translation>
    </message>
    <message>
        <source>第 %1 个字符“%2”不是十六进制数字</source>
        <translation>character %1 &apos;%2&apos; is not a hex digit</translation>
    </message>
</context>
<context>
    <name>InputFiles</name>
    <message>
        <source>是设备，不是文件</source>
        <translation>a device, not a file</translation>
    </message>
    <message>
        <source>大于 %1 MB</source>
        <translation>larger than %1 MB</translation>
    </message>
</context>
<context>
    <name>Jig</name>
    <message>
        <source>等待模块</source>
        <translation>Waiting for a module</translation>
    </message>
    <message>
        <source>读取版本</source>
        <translation>Reading version</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>核对</source>
        <translation>Verifying</translation>
    </message>
    <message>
        <source>等待取下模块</source>
        <translation>Waiting for removal</translation>
    </message>
    <message>
        <source>端口断开</source>
        <translation>Port lost</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>版本回复无效：%1</source>
        <translation>Invalid version reply: %1</translation>
    </message>
    <message>
        <source>读取版本时模块没有响应</source>
        <translation>No answer from the module to the version request</translation>
    </message>
    <message>
        <source>%1（设置帧已发出，没有核对）</source>
        <translation>%1 (the set frame went out; not verified)</translation>
    </message>
</context>
<context>
    <name>JigTile</name>
    <message>
        <source>计划第%1行  ID %2</source>
        <translation>Plan line %1  ID %2</translation>
    </message>
    <message>
        <source>通过 %1   失败 %2</source>
        <translation>Passed %1   Failed %2</translation>
    </message>
    <message>
        <source>未开始</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>%1；%2</source>
        <extracomment>Joins the parts of a jig&apos;s description that a screen reader reads.</extracomment>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>通过 %1</source>
        <translation>Passed %1</translation>
    </message>
    <message>
        <source>失败 %1</source>
        <translation>Failed %1</translation>
    </message>
    <message>
        <source>%1   不明 %2</source>
        <translation>%1   In doubt %2</translation>
    </message>
    <message>
        <source>状态不明 %1</source>
        <translation>In doubt %1</translation>
    </message>
    <message>
        <source>%1。设置帧已发出而没有核对：把这个模块放回任一工位重新核对；找不到它时，这个ID要用 quilmar-cli records settle 处理。</source>
        <translation>%1. The set frame went out and was not verified: put this module back into any jig to verify it; if it cannot be found, settle the ID with quilmar-cli records settle.</translation>
    </message>
    <message>
        <source>未设置 %1</source>
        <translation>Not set %1</translation>
    </message>
    <message>
        <source>%1。模块没有改动，取下一行。</source>
        <translation>%1. The module was left as it was and takes the next row.</translation>
    </message>
    <message>
        <source>连续 %1 个模块没有通过：检查这个工位的接线、探针和转接器</source>
        <translation>%1 modules in a row did not pass: check this jig&apos;s wiring, probes and adapter</translation>
    </message>
</context>
<context>
    <name>JobOptions</name>
    <message>
        <source>端口：COMn（本机第n个串口）或设备路径，如 /dev/ttyUSB0。</source>
        <translation>Port: COMn (this machine&apos;s nth serial port) or a device path, such as /dev/ttyUSB0.</translation>
    </message>
    <message>
        <source>串口波特率：%1（默认9600）。</source>
        <translation>Serial port baud rate: %1 (default 9600).</translation>
    </message>
    <message>
        <source>USB模式：A（无流控，默认）或 B（RTS/CTS）。</source>
        <translation>USB mode: A (no flow control, the default) or B (RTS/CTS).</translation>
    </message>
    <message>
        <source>模块类型：NV_80A、ARV_A 或 ARV_B（默认ARV_B），决定取值范围和名称。</source>
        <translation>Module type: NV_80A, ARV_A or ARV_B (default ARV_B); decides the value ranges and names.</translation>
    </message>
    <message>
        <source>--%1 %2：%3</source>
        <translation>--%1 %2: %3</translation>
    </message>
    <message>
        <source>串口波特率应为 %1</source>
        <translation>the baud rate must be one of %1</translation>
    </message>
    <message>
        <source>应为 A 或 B</source>
        <translation>must be A or B</translation>
    </message>
    <message>
        <source>应为 NV_80A、ARV_A 或 ARV_B</source>
        <translation>must be NV_80A, ARV_A or ARV_B</translation>
    </message>
</context>
<context>
    <name>LineIdentity</name>
    <message>
        <source>生产线名不能为空</source>
        <translation>a line name cannot be empty</translation>
    </message>
    <message>
        <source>生产线名最多 %1 个字符</source>
        <translation>a line name has at most %1 characters</translation>
    </message>
    <message>
        <source>生产线名只能有可打印的字符</source>
        <translation>a line name can only have printable characters</translation>
    </message>
</context>
<context>
    <name>LinkDiagnosis</name>
    <message>
        <source>%1：%2</source>
        <extracomment>A direction of the link, and what was found on it.</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>端口 %1 上的模块回答了设置查询：它在设置模式（SET 或 CS 接了低电平），不转发数据。让它回到正常模式再测。</source>
        <translation>The module on port %1 answered a settings query: it is in setup mode (SET or CS tied low) and passes no data on. Put it back in normal mode and test again.</translation>
    </message>
    <message>
        <source>大多数包到达时已损坏。请检查：串口速度等于模块速度；附近没有干扰。</source>
        <translation>Most packets arrived damaged. Check that the port speed equals the module speed, and that nothing nearby interferes.</translation>
    </message>
    <message>
        <source>端口 %1 收到 %2 字节，却不成包：串口速度与模块速度不符。</source>
        <translation>Port %1 received %2 bytes but no packet: the port speed and the module speed differ.</translation>
    </message>
    <message>
        <source>收到的字节比发出的少：这个端口的速度（%1 bit/s）低于送来数据的模块速度。把串口速度设为模块的速度，并核对两个模块的模块速度相同。</source>
        <translation> Fewer bytes came than were sent: this port&apos;s speed (%1 bit/s) is below the speed of the module sending to it. Set the port speed to the module&apos;s, and check that both modules have the same module speed.</translation>
    </message>
    <message>
        <source>收到的字节比发出的多：这个端口的速度（%1 bit/s）高于送来数据的模块速度。把串口速度设为模块的速度，并核对两个模块的模块速度相同。</source>
        <translation> More bytes came than were sent: this port&apos;s speed (%1 bit/s) is above the speed of the module sending to it. Set the port speed to the module&apos;s, and check that both modules have the same module speed.</translation>
    </message>
    <message>
        <source>核对串口速度（%1 bit/s）等于两个模块的模块速度。</source>
        <translation> Check that the port speed (%1 bit/s) equals both modules&apos; module speed.</translation>
    </message>
    <message>
        <source>端口 %1 什么也没收到。请检查：两个模块的信道、网络ID和模块速度相同；两个模块都不在设置模式；距离和天线。</source>
        <translation>Port %1 received nothing. Check that both modules have the same channel, network ID and module speed, that neither is in setup mode, and the distance and antennas.</translation>
    </message>
    <message>
        <source>只有 %1% 的包完整到达。请检查：距离和天线；附近的干扰；两个模块的信道和网络ID相同。</source>
        <translation>Only %1% of the packets arrived whole. Check the distance and antennas, interference nearby, and that both modules have the same channel and network ID.</translation>
    </message>
    <message>
        <source>远端模块的 TXD 须与它自己的 RXD 相连。</source>
        <translation> The far module&apos;s TXD must be wired to its own RXD.</translation>
    </message>
    <message>
        <source>延迟从 %1 毫秒增至 %2 毫秒：发送的负荷超过了链路的能力，包在模块里排队。链路承受的间隔约为 %3 毫秒。</source>
        <translation>The latency grew from %1 ms to %2 ms: the offered load exceeds the link, and packets queue in the module. The link held an interval of about %3 ms.</translation>
    </message>
    <message>
        <source>端口 %1 收回了它自己发出的 %2 个包：它的串口转换器的 TXD 与 RXD 可能连在一起。</source>
        <translation>Port %1 got back %2 of the packets it sent itself: its adapter&apos;s TXD and RXD may be joined.</translation>
    </message>
    <message>
        <source>最短延迟 %1 毫秒，不超过一个包在串口上的时间（%2 毫秒）加 3 毫秒，不可能经过了无线：串口转换器的 TXD 与 RXD 可能连在一起，或者模块被绕过了。</source>
        <translation>The shortest latency, %1 ms, is no more than a packet&apos;s time on the port (%2 ms) and 3 ms: it cannot have crossed a radio. The adapter&apos;s TXD and RXD may be joined, or the module bypassed.</translation>
    </message>
</context>
<context>
    <name>LinkDisplay</name>
    <message>
        <source>%1：发送 %2，收到 %3，丢失 %4，损坏 %5，重复 %6，乱序 %7，丢包率 %8%</source>
        <translation>%1: sent %2, received %3, lost %4, corrupted %5, duplicated %6, out of order %7, loss %8%</translation>
    </message>
    <message>
        <source>  延迟：没有包完整到达</source>
        <translation>  latency: no packet arrived whole</translation>
    </message>
    <message>
        <source>  延迟（毫秒）：最小 %1，中位 %2，95% %3，最大 %4</source>
        <translation>  latency (ms): min %1, median %2, 95% %3, max %4</translation>
    </message>
    <message>
        <source>%1 毫秒</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>已发 %1  已收 %2  丢失 %3  延迟 %4</source>
        <translation>sent %1  received %2  lost %3  latency %4</translation>
    </message>
    <message>
        <source>（停止时还有 %1 个在途，不算丢失）</source>
        <translation> (%1 still in flight when stopped, not counted as lost)</translation>
    </message>
    <message>
        <source>  有效数据：%1 字节/秒（这样的包线路最多能传 %2 字节/秒）</source>
        <translation>  payload: %1 bytes/s (the line carries at most %2 bytes/s in such packets)</translation>
    </message>
    <message>
        <source>  连续发送：延迟从 %1 毫秒变为 %2 毫秒，链路每 %3 毫秒送达一包</source>
        <translation>  back to back: latency went from %1 ms to %2 ms, the link delivered a packet every %3 ms</translation>
    </message>
    <message>
        <source>  问模块是否在设置模式…</source>
        <translation>  asking the modules whether they are in setup mode…</translation>
    </message>
    <message>
        <source>  等最后的包…</source>
        <translation>  waiting for the last packets…</translation>
    </message>
</context>
<context>
    <name>LinkFiguresView</name>
    <message>
        <source>测试数字</source>
        <translation>Test figures</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>已发</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>已收</source>
        <translation>Received</translation>
    </message>
    <message>
        <source>丢失</source>
        <translation>Lost</translation>
    </message>
    <message>
        <source>损坏</source>
        <translation>Corrupted</translation>
    </message>
    <message>
        <source>丢包率</source>
        <translation>Loss</translation>
    </message>
    <message>
        <source>最近延迟（毫秒）</source>
        <translation>Last latency (ms)</translation>
    </message>
    <message>
        <source>中位延迟（毫秒）</source>
        <translation>Median latency (ms)</translation>
    </message>
</context>
<context>
    <name>LinkPlot</name>
    <message>
        <source>时间（秒）</source>
        <translation>Time (s)</translation>
    </message>
    <message>
        <source>延迟（毫秒）</source>
        <translation>Latency (ms)</translation>
    </message>
    <message>
        <source>中位数 %1 毫秒</source>
        <translation>Median %1 ms</translation>
    </message>
    <message>
        <source>%1：发送 %2，收到 %3</source>
        <translation>%1: sent %2, received %3</translation>
    </message>
    <message>
        <source>%1：发送 %2，收到 %3，丢包率 %4%</source>
        <translation>%1: sent %2, received %3, loss %4%</translation>
    </message>
    <message>
        <source>%1 收到 %2</source>
        <translation>%1 received %2</translation>
    </message>
    <message>
        <source>丢失 %1</source>
        <translation>lost %1</translation>
    </message>
    <message>
        <source>损坏 %1</source>
        <translation>corrupted %1</translation>
    </message>
    <message>
        <source>重复 %1</source>
        <translation>duplicated %1</translation>
    </message>
    <message>
        <source>乱序 %1</source>
        <translation>out of order %1</translation>
    </message>
    <message>
        <source>在途 %1</source>
        <translation>in flight %1</translation>
    </message>
</context>
<context>
    <name>LinkPlotView</name>
    <message>
        <source>延迟图</source>
        <translation>Latency plot</translation>
    </message>
</context>
<context>
    <name>LinkTest</name>
    <message>
        <source>往返</source>
        <translation>Round trip</translation>
    </message>
    <message>
        <source>A→B</source>
        <translation>A→B</translation>
    </message>
    <message>
        <source>B→A</source>
        <translation>B→A</translation>
    </message>
</context>
<context>
    <name>LinkTestCommand</name>
    <message>
        <source>--%1 %2：%3</source>
        <translation>--%1 %2: %3</translation>
    </message>
    <message>
        <source>应为 %1 至 %2 的整数</source>
        <translation>expected a whole number from %1 to %2</translation>
    </message>
    <message>
        <source>应为 0 至 100 的百分数</source>
        <translation>expected a percentage from 0 to 100</translation>
    </message>
    <message>
        <source>quilmar-cli linktest：需要一个 --peer，或者 --echo（二者选一）</source>
        <translation>quilmar-cli linktest: needs one --peer, or --echo (one of the two)</translation>
    </message>
    <message>
        <source>quilmar-cli linktest：--both-ways 需要 --peer，不能与 --echo 同用</source>
        <translation>quilmar-cli linktest: --both-ways needs --peer and cannot go with --echo</translation>
    </message>
    <message>
        <source>--peer %1：与 --port %2 是同一个端口</source>
        <translation>--peer %1: the same port as --port %2</translation>
    </message>
    <message>
        <source>文件名应以 .svg 或 .png 结尾</source>
        <translation>the file name should end in .svg or .png</translation>
    </message>
    <message>
        <source>在两个模块之间发送带序号、时间和校验的包，统计丢包、损坏、重复、乱序和单向延迟。两个模块都不在设置模式，信道、网络ID和模块波特率相同。</source>
        <translation>Sends numbered, timed and checked packets between two modules and counts lost, corrupted, duplicated and out-of-order packets and the one-way latency. Neither module is in setup mode; both have the same channel, network ID and module baud rate.</translation>
    </message>
    <message>
        <source>另一端模块所接的端口（同一台电脑上）。</source>
        <translation>The port of the module at the other end (on this computer).</translation>
    </message>
    <message>
        <source>远端模块的 TXD 与 RXD 相连：包发出后回到 --port，只测往返。</source>
        <translation>The far module&apos;s TXD is wired to its RXD: packets come back to --port; only the round trip is measured.</translation>
    </message>
    <message>
        <source>B 也向 A 发包，与 A 的包交替。</source>
        <translation>B sends to A too, taking turns with A.</translation>
    </message>
    <message>
        <source>丢包率超过这个百分数时退出码为1（默认100，即从不）。</source>
        <translation>Exit with 1 when the loss is above this percentage (default 100, that is never).</translation>
    </message>
    <message>
        <source>每包的数据字节数（默认16；包另有19字节，整个包最多为线路一秒能传的字节数）。</source>
        <translation>Payload bytes a packet (default 16; a packet has 19 more, and carries at most what the line carries in a second).</translation>
    </message>
    <message>
        <source>相邻两包的间隔毫秒数（默认：线路速度下一包的时间，--echo 时为两倍，再加20%）。</source>
        <translation>Milliseconds between one packet and the next (default: a packet&apos;s time at the line speed, twice that with --echo, plus 20%).</translation>
    </message>
    <message>
        <source>%1：丢包率 %2% 超过 --max-loss %3%</source>
        <translation>%1: loss %2% is above --max-loss %3%</translation>
    </message>
    <message>
        <source>每个方向发送的包数（默认100；0：直到按 Ctrl+C 或 --duration 结束）。</source>
        <translation>Packets to send each way (default 100; 0: until Ctrl+C or --duration).</translation>
    </message>
    <message>
        <source>发送这么多秒后结束（不给 --count 时不限包数）：边走边测时用。</source>
        <translation>Send for this many seconds (with no limit on the count unless --count is given): for walking the site.</translation>
    </message>
    <message>
        <source>这么多秒内一包接一包不停地发，报告链路实际送达的有效数据速率、丢包和延迟的增长：测链路的真实容量。</source>
        <translation>Send back to back for this many seconds and report the payload rate the link really delivered, the loss and how the latency grew: the link&apos;s real capacity.</translation>
    </message>
    <message>
        <source>测试前读取两个模块的设置（两个模块须在设置模式），列出信道、网络ID和模块速度中不同的项；相同时等两个模块回到正常模式（按 Enter）再测。</source>
        <translation>Before the test, read both modules&apos; settings (both in setup mode) and list which of channel, network ID and module speed differ; when none do, wait until both are back in normal mode (Enter) and test.</translation>
    </message>
    <message>
        <source>quilmar-cli linktest：--flood 不能与 --%1 同用</source>
        <translation>quilmar-cli linktest: --flood cannot be used with --%1</translation>
    </message>
    <message>
        <source>quilmar-cli linktest：--check-settings 需要 --peer，不能与 --echo 同用</source>
        <translation>quilmar-cli linktest: --check-settings needs --peer and cannot be used with --echo</translation>
    </message>
    <message>
        <source>--csv %1 与 --plot %2 是同一个文件</source>
        <translation>--csv %1 and --plot %2 are the same file</translation>
    </message>
    <message>
        <source>%1：停止时发出的包都还在途，无从判断链路</source>
        <translation>%1: every packet sent was still in flight when stopped; nothing can be said of the link</translation>
    </message>
    <message>
        <source>把每个包写成 CSV 的一行：序号、方向、发送时间、收到时间、结果（- 为标准输出，此时进度和结果写到标准错误）。</source>
        <translation>Write each packet as a CSV line: number, direction, sent, received, result (- for standard output; progress and summary then go to standard error).</translation>
    </message>
    <message>
        <source>把每个包的延迟画成图：FILE.svg 或 FILE.png（管道或设备为 SVG）。</source>
        <translation>Plot each packet&apos;s latency: FILE.svg or FILE.png (SVG to a pipe or device).</translation>
    </message>
</context>
<context>
    <name>LinkTestSetup</name>
    <message>
        <source>测试设置</source>
        <translation>Test setup</translation>
    </message>
    <message>
        <source>回环：远端 TXD 接 RXD，只用端口A(&amp;E)</source>
        <translation>&amp;Echo: far TXD wired to RXD, port A only</translation>
    </message>
    <message>
        <source>回环，只用端口A</source>
        <translation>Echo, port A only</translation>
    </message>
    <message>
        <source>双向：B 也向 A 发包(&amp;W)</source>
        <translation>Both &amp;ways: B sends to A too</translation>
    </message>
    <message>
        <source>双向</source>
        <translation>Both ways</translation>
    </message>
    <message>
        <source>端口A(&amp;A)</source>
        <translation>Port &amp;A</translation>
    </message>
    <message>
        <source>端口B(&amp;B)</source>
        <translation>Port &amp;B</translation>
    </message>
    <message>
        <source>A（无流控）</source>
        <translation>A (no flow control)</translation>
    </message>
    <message>
        <source>B（RTS/CTS）</source>
        <translation>B (RTS/CTS)</translation>
    </message>
    <message>
        <source>USB模式(&amp;M)</source>
        <translation>USB &amp;mode</translation>
    </message>
    <message>
        <source> 字节</source>
        <translation> bytes</translation>
    </message>
    <message>
        <source>每包的数据字节数；包另有19字节。</source>
        <translation>Data bytes in each packet; a packet carries 19 bytes of its own besides.</translation>
    </message>
    <message>
        <source> 毫秒</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>相邻两包的间隔。默认：线路速度下一包的时间（回环时为两倍）再加20%。</source>
        <translation>The gap from one packet to the next. Default: a packet&apos;s time at the line speed (twice that for an echo), and 20% more.</translation>
    </message>
    <message>
        <source>每包数据(&amp;D)</source>
        <translation>Packet &amp;data</translation>
    </message>
    <message>
        <source>间隔(&amp;I)</source>
        <translation>&amp;Interval</translation>
    </message>
    <message>
        <source>发完包数</source>
        <translation>After packets</translation>
    </message>
    <message>
        <source>到时长</source>
        <translation>After time</translation>
    </message>
    <message>
        <source>手动停止</source>
        <translation>When stopped</translation>
    </message>
    <message>
        <source> 个包</source>
        <translation> packets</translation>
    </message>
    <message>
        <source>每个方向的包数</source>
        <translation>Packets each way</translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>时长（秒）</source>
        <translation>Duration (s)</translation>
    </message>
    <message>
        <source>结束(&amp;N)</source>
        <translation>E&amp;nds</translation>
    </message>
    <message>
        <source>默认 %1 毫秒</source>
        <translation>Default %1 ms</translation>
    </message>
    <message>
        <source>请选择端口A。</source>
        <translation>Choose port A.</translation>
    </message>
    <message>
        <source>请选择端口B，或者勾选“回环”。</source>
        <translation>Choose port B, or tick &quot;Echo&quot;.</translation>
    </message>
    <message>
        <source>端口A和端口B是同一个端口：%1</source>
        <translation>Port A and port B are the same port: %1</translation>
    </message>
    <message>
        <source>串口以这个速度运行，须等于两个模块的模块速度。</source>
        <translation>The ports run at this speed, which must be the module speed of both modules.</translation>
    </message>
    <message>
        <source>模块速度(&amp;S)</source>
        <translation>Module &amp;speed</translation>
    </message>
</context>
<context>
    <name>LinkTestWindow</name>
    <message>
        <source>保存每个包</source>
        <translation>Save every packet</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>已保存：%1</source>
        <translation>Saved: %1</translation>
    </message>
    <message>
        <source>PNG 图片 (*.png)</source>
        <translation>PNG pictures (*.png)</translation>
    </message>
    <message>
        <source>SVG 图片 (*.svg)</source>
        <translation>SVG pictures (*.svg)</translation>
    </message>
    <message>
        <source>保存延迟图</source>
        <translation>Save the latency plot</translation>
    </message>
    <message>
        <source>Quilmar 链路测试</source>
        <translation>Quilmar link test</translation>
    </message>
    <message>
        <source>接好两个模块（都不在设置模式，信道、网络ID和模块速度相同），选好端口，按“开始”。</source>
        <translation>Wire both modules (neither in setup mode, both on the same channel, network ID and module speed), choose their ports and press &quot;Start&quot;.</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>保存 CSV…</source>
        <translation>Save CSV…</translation>
    </message>
    <message>
        <source>把每个包保存为 CSV</source>
        <translation>Save every packet as CSV</translation>
    </message>
    <message>
        <source>保存图…</source>
        <translation>Save plot…</translation>
    </message>
    <message>
        <source>把延迟图保存为 PNG 或 SVG</source>
        <translation>Save the latency plot as PNG or SVG</translation>
    </message>
    <message>
        <source>结论</source>
        <translation>Findings</translation>
    </message>
    <message>
        <source>测试中…</source>
        <translation>Testing…</translation>
    </message>
    <message>
        <source>立即结束</source>
        <translation>End now</translation>
    </message>
    <message>
        <source>立即结束，不再等在途的包</source>
        <translation>End now, without waiting for the packets in flight</translation>
    </message>
    <message>
        <source>已停止发送，正在等待在途的包…</source>
        <translation>Sending stopped; waiting for the packets in flight…</translation>
    </message>
    <message>
        <source>测试中断：%1</source>
        <translation>Test broken off: %1</translation>
    </message>
    <message>
        <source>测试结束。</source>
        <translation>Test over.</translation>
    </message>
    <message>
        <source>停止发送，等在途的包</source>
        <translation>Stop sending, wait for the packets in flight</translation>
    </message>
    <message>
        <source>没有发现问题。</source>
        <translation>No problem found.</translation>
    </message>
</context>
<context>
    <name>ModuleCommands</name>
    <message>
        <source>模块没有响应（端口%1）：请检查接线、模块的设置引脚和串口波特率</source>
        <translation>The module does not answer (port %1): check the wiring, the module&apos;s setup pin and the serial port&apos;s baud rate</translation>
    </message>
    <message>
        <source>查询模块当前的设置，按主窗口的读回格式显示（功率按 --type 的功率表命名）。</source>
        <translation>Query the module&apos;s current settings and show them as the main window&apos;s read-back does (power named from the --type power table).</translation>
    </message>
    <message>
        <source>模块的回复不是设置参数：%1</source>
        <translation>The module&apos;s reply is not its settings: %1</translation>
    </message>
    <message>
        <source>读回的功率或波特率不是有效的序号，不能存为设置文件</source>
        <translation>The power or baud rate read back is not a valid index; cannot save it as a profile</translation>
    </message>
    <message>
        <source>读取模块的固件版本。</source>
        <translation>Read the module&apos;s firmware version.</translation>
    </message>
    <message>
        <source>模块的回复不是版本信息：%1</source>
        <translation>The module&apos;s reply is not a version: %1</translation>
    </message>
    <message>
        <source>按“发送”按钮的方式把命令字发给模块，并显示模块的回复。</source>
        <translation>Send a frame to the module as the Send button does, and show its reply.</translation>
    </message>
    <message>
        <source>命令字：两位一组的十六进制数字，组间可有空格，如 AA 5C 00 … 18</source>
        <translation>The frame: hex digits in pairs, spaces allowed between pairs, e.g. AA 5C 00 … 18</translation>
    </message>
    <message>
        <source>模块的回复在时限内没有收完（端口%1），只收到：%2</source>
        <translation>The module&apos;s reply did not complete in time (port %1); only this came: %2</translation>
    </message>
    <message>
        <source>端口%1：%2</source>
        <extracomment>A port, and why its answer is taken for an echo.</extracomment>
        <translation>Port %1: %2</translation>
    </message>
    <message>
        <source>模块的回复（%1）之后紧接着又来了字节，分不出哪些是这次的回复（也许之前的回复还没有发完）</source>
        <translation>More bytes came right behind the module&apos;s reply (%1): which of them answer this request cannot be told (perhaps an earlier reply was still coming in)</translation>
    </message>
    <message>
        <source>模块的回复不是设置确认(5B)：%1</source>
        <translation>The module&apos;s reply is no confirmation (5B): %1</translation>
    </message>
    <message>
        <source>恢复模块的出厂设置，并显示模块的确认(5B)；没有完整的确认帧即失败。</source>
        <translation>Restore the module&apos;s factory settings and show its confirmation (5B); without a whole confirmation frame it fails.</translation>
    </message>
    <message>
        <source>把读回的设置存为设置文件（profile）；- 为标准输出。</source>
        <translation>Save the settings read back as a profile; - for standard output.</translation>
    </message>
</context>
<context>
    <name>ModuleSpeeds</name>
    <message>
        <source>、</source>
        <extracomment>The separator between the speeds of a list in a message.</extracomment>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>ModuleType</name>
    <message>
        <source>输入错误，(NV_80A)模块【通讯信道】范围应该是0~127之间</source>
        <translation>Error: [Channel] of (NV_80A) modules must be 0~127</translation>
    </message>
    <message>
        <source>输入错误，(ARV_A)(ARV_B)模块【通讯信道】范围应该是0~100之间</source>
        <translation>Error: [Channel] of (ARV_A)(ARV_B) modules must be 0~100</translation>
    </message>
    <message>
        <source>(16进制单字节0~80)</source>
        <translation>(hex byte, 0~80)</translation>
    </message>
    <message>
        <source>(16进制单字节0x00~0x80)</source>
        <translation>(hex, 1 byte, 0x00~0x80)</translation>
    </message>
    <message>
        <source>(16进制单字节0x00~0x64)</source>
        <translation>(hex, 1 byte, 0x00~0x64)</translation>
    </message>
    <message>
        <source>Baud 1Byte(0~6)波特率,分别对应600/1200/2400/4800/9600/19200/38400, 默认9600 即4</source>
        <translation>Baud 1Byte(0~6): 0~6 = 600/1200/2400/4800/9600/19200/38400, default 9600 (4)</translation>
    </message>
    <message>
        <source>波特率9600bps不可调整</source>
        <translation>Baud fixed at 9600bps</translation>
    </message>
    <message>
        <source>0:  12dbm(默认)</source>
        <translation>0:  12dbm(def.)</translation>
    </message>
    <message>
        <source>0: -10dBm(默认)</source>
        <translation>0: -10dBm(def.)</translation>
    </message>
    <message>
        <source>0: 6dBm(默认)</source>
        <translation>0: 6dBm(def.)</translation>
    </message>
</context>
<context>
    <name>OutputChecks</name>
    <message>
        <source>quilmar-cli %1：%2 - 与 --json 不能同用：二者都写标准输出</source>
        <extracomment>The command, and the option whose value &quot;-&quot; names standard output.</extracomment>
        <translation>quilmar-cli %1: %2 - and --json cannot be used together: both write to standard output</translation>
    </message>
</context>
<context>
    <name>OutputTarget</name>
    <message>
        <source>不是普通文件，也不是管道或字符设备</source>
        <translation>neither a regular file nor a pipe or character device</translation>
    </message>
</context>
<context>
    <name>Plan</name>
    <message>
        <source>……还有 %1 处错误</source>
        <translation>… and %1 more problems</translation>
    </message>
    <message>
        <source>引号没有闭合</source>
        <translation>unclosed quotes</translation>
    </message>
    <message>
        <source>有 %1 个单元格，计划的列是 id、net、power、baud、channel、user</source>
        <translation>%1 cells; the plan&apos;s columns are id, net, power, baud, channel, user</translation>
    </message>
    <message>
        <source>未知的列，计划的列是 id、net、power、baud、channel、user</source>
        <translation>unknown column; the plan&apos;s columns are id, net, power, baud, channel, user</translation>
    </message>
    <message>
        <source>此列出现了不止一次</source>
        <translation>this column appears more than once</translation>
    </message>
    <message>
        <source>缺少此列</source>
        <translation>this column is missing</translation>
    </message>
    <message>
        <source>有 %1 个单元格，表头有 %2 列</source>
        <translation>%1 cells, but the header has %2 columns</translation>
    </message>
    <message>
        <source>第一行不能是 next：没有上一行的模块ID</source>
        <translation>the first row cannot be next: there is no previous module ID</translation>
    </message>
    <message>
        <source>上一行的模块ID有误，无法加一</source>
        <translation>the previous row&apos;s module ID is wrong, so it cannot be incremented</translation>
    </message>
    <message>
        <source>上一行的模块ID已是 FFFF，无法加一</source>
        <translation>the previous row&apos;s module ID is already FFFF and cannot be incremented</translation>
    </message>
    <message>
        <source>不是十进制整数</source>
        <translation>not a decimal integer</translation>
    </message>
    <message>
        <source>与第 %1 行相同</source>
        <translation>same as line %1</translation>
    </message>
    <message>
        <source>计划多于 %1 行</source>
        <translation>the plan has more than %1 rows</translation>
    </message>
    <message>
        <source>计划中没有模块行</source>
        <translation>the plan has no module rows</translation>
    </message>
    <message>
        <source>上一行的模块ID是 auto，无法加一</source>
        <translation>the module ID of the row before is auto: it cannot be added one to</translation>
    </message>
</context>
<context>
    <name>PortCommands</name>
    <message>
        <source>列出本机的串口：COMn编号、设备、厂商、描述和VID:PID。</source>
        <translation>List this machine&apos;s serial ports: COMn number, device, manufacturer, description and VID:PID.</translation>
    </message>
    <message>
        <source>本机没有串口.</source>
        <translation>This machine has no serial ports.</translation>
    </message>
    <message>
        <source>在每个串口（或 --port 给出的串口）上依次试各种波特率（先9600）和USB模式A、B，查询模块，列出找到的模块。</source>
        <translation>On every serial port (or those given with --port), try each baud rate (9600 first) and USB modes A and B, query for a module, and list the modules found.</translation>
    </message>
    <message>
        <source>没有找到模块.</source>
        <translation>No module found.</translation>
    </message>
    <message>
        <source>端口%1：%2</source>
        <extracomment>A port, and why its answer is taken for an echo: no module was found there.</extracomment>
        <translation>Port %1: %2</translation>
    </message>
</context>
<context>
    <name>PortOpening</name>
    <message>
        <source>端口%1不存在（quilmar-cli ports 列出本机串口）</source>
        <translation>Port %1 does not exist (quilmar-cli ports lists this machine&apos;s serial ports)</translation>
    </message>
    <message>
        <source>没有权限打开端口%1：请把用户加入 dialout 组（sudo usermod -aG dialout $USER），然后注销并重新登录</source>
        <translation>No permission to open port %1: add the user to the dialout group (sudo usermod -aG dialout $USER), then log out and log in again</translation>
    </message>
    <message>
        <source>端口%1已被其他程序占用</source>
        <translation>Port %1 is in use by another program</translation>
    </message>
    <message>
        <source>端口%1无法打开：%2</source>
        <translation>Port %1 cannot be opened: %2</translation>
    </message>
    <message>
        <source>端口%1已断开</source>
        <translation>Port %1 was disconnected</translation>
    </message>
    <message>
        <source>端口%1：%2</source>
        <translation>Port %1: %2</translation>
    </message>
    <message>
        <source>--port %1 给出了不止一次</source>
        <translation>--port %1 is given more than once</translation>
    </message>
    <message>
        <source>--port %1（即 %2） 给出了不止一次</source>
        <translation>--port %1 (that is %2) is given more than once</translation>
    </message>
</context>
<context>
    <name>PortOptions</name>
    <message>
        <source>以一个JSON文档输出结果。</source>
        <translation>Print the result as one JSON document.</translation>
    </message>
</context>
<context>
    <name>PortReasons</name>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>不存在</source>
        <translation>does not exist</translation>
    </message>
    <message>
        <source>无权限，需加入 dialout 组</source>
        <translation>no permission: join the dialout group</translation>
    </message>
    <message>
        <source>已被其他程序占用</source>
        <translation>is held by another program</translation>
    </message>
    <message>
        <source>已断开</source>
        <translation>was disconnected</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>%1%2</source>
        <translation>%1 %2</translation>
    </message>
</context>
<context>
    <name>ProductionOptions</name>
    <message>
        <source>打开生产批量窗口（不打开主窗口）：按计划表在多个工位上批量设置模块，与 quilmar-cli batch 的计划表和报告相同。</source>
        <translation>Open the production batch window instead of the main window: set up modules in batches on several jigs from a plan, with the same plans and reports as quilmar-cli batch.</translation>
    </message>
    <message>
        <source>生产批量的计划表（与 --production 一起）。</source>
        <translation>The production batch&apos;s plan (with --production).</translation>
    </message>
    <message>
        <source>只能给一个计划表，多出 %1</source>
        <translation>only one plan may be given; extra: %1</translation>
    </message>
</context>
<context>
    <name>ProductionWindow</name>
    <message>
        <source>报告 %1 已有本计划的 %2 行完成，还剩 %3 行。</source>
        <translation>Report %1 already holds this plan&apos;s work: rows done %2, rows left %3.</translation>
    </message>
    <message>
        <source>“继续”接着这份报告做剩下的行；“新报告…”另选一个文件名从头开始，旧报告不会被覆盖。</source>
        <translation>&quot;Continue&quot; does the rows left in this report; &quot;New report…&quot; starts afresh under another file name, and the old report is not overwritten.</translation>
    </message>
    <message>
        <source>计划中的行都已完成。“新报告…”另选一个文件名从头开始，旧报告不会被覆盖。</source>
        <translation>All rows of the plan are done. &quot;New report…&quot; starts afresh under another file name, and the old report is not overwritten.</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>新报告…</source>
        <translation>New report…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>新报告</source>
        <translation>New report</translation>
    </message>
    <message>
        <source>报告 (*.csv)</source>
        <translation>Reports (*.csv)</translation>
    </message>
    <message>
        <source>%1 已存在。报告不会被覆盖，请换一个名字。</source>
        <translation>%1 already exists. Reports are never overwritten: please choose another name.</translation>
    </message>
    <message>
        <source>无法开始：</source>
        <translation>Cannot start:</translation>
    </message>
    <message>
        <source>计划中的 %1 行都已完成。</source>
        <translation>All %1 rows of the plan are done.</translation>
    </message>
    <message>
        <source>运行中：放入模块即开始设置。</source>
        <translation>Running: put in a module and its setup starts.</translation>
    </message>
    <message>
        <source>正在停止：各工位做完手上的模块并记入报告后停止。</source>
        <translation>Stopping: each jig stops once the module in hand is done and recorded in the report.</translation>
    </message>
    <message>
        <source>批量已停止，不再接新模块：
%1</source>
        <translation>The batch has stopped and takes no new modules:
%1</translation>
    </message>
    <message>
        <source>正在停止：报告无法写入，各工位做完手上的模块后停止。</source>
        <translation>Stopping: the report cannot be written; each jig stops once the module in hand is done.</translation>
    </message>
    <message>
        <source>批量正在进行。停止并关闭窗口吗？</source>
        <translation>A batch is running. Stop it and close the window?</translation>
    </message>
    <message>
        <source>各工位做完手上的模块并记入报告后，窗口关闭。</source>
        <translation>The window closes once each jig has finished and recorded the module in hand.</translation>
    </message>
    <message>
        <source>停止并关闭</source>
        <translation>Stop and close</translation>
    </message>
    <message>
        <source>继续运行</source>
        <translation>Keep running</translation>
    </message>
    <message>
        <source>Quilmar 生产批量</source>
        <translation>Quilmar production batch</translation>
    </message>
    <message>
        <source>%1: 不是普通文件</source>
        <translation>%1: not a regular file</translation>
    </message>
    <message>
        <source>计划与报告</source>
        <translation>Plan and report</translation>
    </message>
    <message>
        <source>选择…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>选择计划表</source>
        <translation>Choose plan</translation>
    </message>
    <message>
        <source>选择报告</source>
        <translation>Choose report</translation>
    </message>
    <message>
        <source>A（无流控）</source>
        <translation>A (no flow control)</translation>
    </message>
    <message>
        <source>B（RTS/CTS）</source>
        <translation>B (RTS/CTS)</translation>
    </message>
    <message>
        <source>计划表(&amp;P)</source>
        <translation>&amp;Plan</translation>
    </message>
    <message>
        <source>报告(&amp;R)</source>
        <translation>&amp;Report</translation>
    </message>
    <message>
        <source>模块类型(&amp;T)</source>
        <translation>Module &amp;type</translation>
    </message>
    <message>
        <source>串口波特率(&amp;B)</source>
        <translation>Line &amp;speed</translation>
    </message>
    <message>
        <source>USB模式(&amp;M)</source>
        <translation>USB &amp;mode</translation>
    </message>
    <message>
        <source>工位</source>
        <translation>Jigs</translation>
    </message>
    <message>
        <source>工位：勾选要使用的串口</source>
        <translation>Jigs: tick the serial ports to use</translation>
    </message>
    <message>
        <source>计划检查</source>
        <translation>Plan check</translation>
    </message>
    <message>
        <source>计划中的问题</source>
        <translation>Problems in the plan</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>选好计划表，勾选工位，按“开始”。</source>
        <translation>Choose a plan, tick the jigs and press &quot;Start&quot;.</translation>
    </message>
    <message>
        <source>工位状态</source>
        <translation>Jig status</translation>
    </message>
    <message>
        <source>计划表 (*.csv);;所有文件 (*)</source>
        <translation>Plans (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>请选择计划表。</source>
        <translation>Please choose a plan.</translation>
    </message>
    <message>
        <source>计划表或报告有问题，改正后才能开始：</source>
        <translation>The plan or the report has problems; correct them to start:</translation>
    </message>
    <message>
        <source>计划 %1 行。报告中已有本计划的 %2 行完成，还剩 %3 行。</source>
        <translation>Plan rows: %1. Already done in the report: %2; left: %3.</translation>
    </message>
    <message>
        <source>计划 %1 行。</source>
        <translation>Plan rows: %1.</translation>
    </message>
    <message>
        <source>正在停止：记录库无法写入，各工位做完手上的模块并记入报告后停止。</source>
        <translation>Stopping: the records store cannot be written; every jig finishes the module in hand, records it in the report, then stops.</translation>
    </message>
    <message>
        <source>计划中的 %1 行都已处理：%2 行的ID已由其他模块得到或已报废。</source>
        <translation>All %1 rows of the plan are settled; the IDs of %2 went to other modules or were scrapped.</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>Setup…</translation>
    </message>
    <message>
        <source>收起设置</source>
        <translation>Hide setup</translation>
    </message>
    <message>
        <source>检查报告所在的磁盘和文件夹，然后重新开始：已记入报告的模块不会再做。</source>
        <translation>Check the disk and the folder of the report, then start again: the modules in the report are not done again.</translation>
    </message>
    <message>
        <source>每个模块都已记入报告。检查网络和记录库的服务器；恢复后重新开始这个批量，它会先把记录库漏记的模块补记进去（也可以运行 quilmar-cli records sync 报告 --line 生产线名）。</source>
        <translation>Every module is in the report. Check the network and the records store&apos;s server; once it is back, start this batch again: it first writes into the store the modules it missed (or run quilmar-cli records sync REPORT --line LINE).</translation>
    </message>
    <message>
        <source>这些行状态不明，它们的ID不会给别的模块：
%1</source>
        <translation>These rows are in doubt; their IDs go to no other module:
%1</translation>
    </message>
    <message>
        <source>批量结束，这些行状态不明，它们的ID不会给别的模块：
%1</source>
        <translation>The batch ended with these rows in doubt; their IDs go to no other module:
%1</translation>
    </message>
    <message>
        <source>批量结束：完成 %1 个模块，失败 %2 个，状态不明 %3 个，计划中还剩 %4 行。</source>
        <translation>Batch ended. Passed %1, failed %2, in doubt %3; rows left in the plan: %4.</translation>
    </message>
    <message>
        <source>无（只写报告）</source>
        <translation>none (the report alone)</translation>
    </message>
    <message>
        <source>如 1000-1FFF（计划中 id 为 auto 的行）</source>
        <translation>such as 1000-1FFF (for the plan&apos;s rows whose id is auto)</translation>
    </message>
    <message>
        <source>生产线(&amp;L)</source>
        <translation>&amp;Line</translation>
    </message>
    <message>
        <source>ID范围(&amp;I)</source>
        <translation>&amp;ID range</translation>
    </message>
    <message>
        <source>记录库</source>
        <translation>Records store</translation>
    </message>
    <message>
        <source>显示设置</source>
        <translation>Show the setup</translation>
    </message>
    <message>
        <source>ID范围 %1：应为两个四位十六进制的ID，如 1000-1FFF，前一个不大于后一个</source>
        <translation>ID range %1: expected two IDs of four hex digits, such as 1000-1FFF, the first not above the second</translation>
    </message>
</context>
<context>
    <name>Profile</name>
    <message>
        <source>不是模块类型 %1 或 %2</source>
        <translation>not a module type: %1 or %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>缺少此项</source>
        <translation>this key is missing</translation>
    </message>
    <message>
        <source>不是十进制整数</source>
        <translation>not a decimal integer</translation>
    </message>
    <message>
        <source>重复，第 %1 行已有</source>
        <translation>written again, already on line %1</translation>
    </message>
</context>
<context>
    <name>RecordsCommand</name>
    <message>
        <source>quilmar-cli records：没有记录库（--records none）</source>
        <translation>quilmar-cli records: there is no records store (--records none)</translation>
    </message>
    <message>
        <source>%1 %2：应为四位十六进制数</source>
        <translation>%1 %2: expected four hex digits</translation>
    </message>
    <message>
        <source>%1 %2：应为日期 2026-12-15 或时刻 2026-12-15T08:30:00Z</source>
        <translation>%1 %2: expected a date such as 2026-12-15 or a moment such as 2026-12-15T08:30:00Z</translation>
    </message>
    <message>
        <source>只看这个网络ID。</source>
        <translation>Only this network ID.</translation>
    </message>
    <message>
        <source>模块ID，四位十六进制数。</source>
        <translation>The module ID, four hex digits.</translation>
    </message>
    <message>
        <source>quilmar-cli records find：需要一个模块ID</source>
        <translation>quilmar-cli records find: needs one module ID</translation>
    </message>
    <message>
        <source>--result %1：应为 %2</source>
        <translation>--result %1: expected %2</translation>
    </message>
    <message>
        <source>从这一天（UTC）或这一时刻起，如 2026-12-15。</source>
        <translation>From this day (UTC) or moment on, such as 2026-12-15.</translation>
    </message>
    <message>
        <source>到这一天（UTC）或这一时刻为止，不含。</source>
        <translation>Up to this day (UTC) or moment, not included.</translation>
    </message>
    <message>
        <source>只看这条生产线。</source>
        <translation>Only this production line.</translation>
    </message>
    <message>
        <source>列出记录，最早的在前。</source>
        <translation>Lists the records, oldest first.</translation>
    </message>
    <message>
        <source>把记录写成一个 CSV 文件（UTF-8），最早的在前。</source>
        <translation>Writes the records to a CSV file (UTF-8), oldest first.</translation>
    </message>
    <message>
        <source>quilmar-cli records export：需要 --csv FILE</source>
        <translation>quilmar-cli records export: needs --csv FILE</translation>
    </message>
    <message>
        <source>--older-than %1：应为分钟数</source>
        <translation>--older-than %1: expected a number of minutes</translation>
    </message>
    <message>
        <source>释放了 %1 个预留的ID.</source>
        <translation>Released %1 reserved IDs.</translation>
    </message>
    <message>
        <source>按时间、生产线和结果列出记录</source>
        <translation>list records by time, line and result</translation>
    </message>
    <message>
        <source>把记录写成 CSV 文件</source>
        <translation>write records to a CSV file</translation>
    </message>
    <message>
        <source>用法：quilmar-cli records 动作 [选项]</source>
        <translation>Usage: quilmar-cli records ACTION [options]</translation>
    </message>
    <message>
        <source>动作：</source>
        <translation>Actions:</translation>
    </message>
    <message>
        <source>quilmar-cli records：没有这个动作 %1（%2）</source>
        <translation>quilmar-cli records: no such action %1 (%2)</translation>
    </message>
    <message>
        <source>写报告的生产线的名字（默认：主机名）。</source>
        <translation>The name of the line that wrote the report (default: the host name).</translation>
    </message>
    <message>
        <source>批量的报告。</source>
        <translation>A batch&apos;s report.</translation>
    </message>
    <message>
        <source>quilmar-cli records sync：需要一份报告</source>
        <translation>quilmar-cli records sync: needs one report</translation>
    </message>
    <message>
        <source>写入 %1 个模块，%2 个先前已写入，%3 个被拒绝.</source>
        <translation>Wrote %1 modules; %2 were written before; %3 were refused.</translation>
    </message>
    <message>
        <source>把报告中记录库漏记的模块补记进去</source>
        <translation>write the modules a report&apos;s store missed</translation>
    </message>
    <message>
        <source>写了 %1 条记录：%2</source>
        <translation>Wrote %1 records: %2</translation>
    </message>
    <message>
        <source>一个模块ID的状态（预留、状态不明、已给出、已报废）和全部记录，最早的在前。</source>
        <translation>Where a module ID stands (reserved, in doubt, given, scrapped) and every record of it, oldest first.</translation>
    </message>
    <message>
        <source>记录库 %1 中没有模块ID %2%3</source>
        <translation>the records store %1 has no module ID %2%3</translation>
    </message>
    <message>
        <source>（网络ID %1）</source>
        <translation> (network ID %1)</translation>
    </message>
    <message>
        <source>只看这种结果：%1。</source>
        <translation>Only this result: %1.</translation>
    </message>
    <message>
        <source>一个模块ID的状态和全部记录</source>
        <translation>where a module ID stands, and its records</translation>
    </message>
    <message>
        <source>处理状态不明的ID：报废，或释放给别的模块</source>
        <translation>settle an ID in doubt: scrap it, or free it for other modules</translation>
    </message>
    <message>
        <source>释放中断的运行预留了却没有发出设置帧的ID</source>
        <translation>release the IDs runs that died reserved and never sent</translation>
    </message>
    <message>
        <source>%1：由生产线 %2 预留，%3 起</source>
        <translation>%1: reserved by line %2 since %3</translation>
    </message>
    <message>
        <source>%1：状态不明，%2 起（生产线 %3，端口 %4，计划第 %5 行）：设置帧已发出，没有核对。把模块放回任一工位，或用 quilmar-cli records settle 处理</source>
        <translation>%1: in doubt since %2 (line %3, port %4, plan line %5): its set frame went out and was not verified. Put the module back into any jig, or settle the ID with quilmar-cli records settle</translation>
    </message>
    <message>
        <source>%1：已由生产线 %2 给出，%3</source>
        <translation>%1: given by line %2, %3</translation>
    </message>
    <message>
        <source>%1：已报废，%2（生产线 %3）</source>
        <translation>%1: scrapped, %2 (line %3)</translation>
    </message>
    <message>
        <source>--as %1：应为 scrapped 或 free</source>
        <translation>--as %1: expected scrapped or free</translation>
    </message>
    <message>
        <source>模块ID %1 在几个网络上都状态不明，用 --net 指明：
%2</source>
        <translation>module ID %1 is in doubt on several networks; name one with --net:
%2</translation>
    </message>
    <message>
        <source>模块ID %1 不是状态不明%2</source>
        <translation>module ID %1 is not in doubt%2</translation>
    </message>
    <message>
        <source>没有这份报告</source>
        <translation>no such report</translation>
    </message>
    <message>
        <source>报告 %1 中没有模块ID为 %2 的状态不明的行</source>
        <translation>the report %1 has no row in doubt with module ID %2</translation>
    </message>
    <message>
        <source>处理一个状态不明的模块ID（设置帧已发出，没有核对）：--as scrapped 报废，此ID不再给任何模块；--as free 释放（确认模块没有带这个ID之后），此ID可再给出。记下是谁、何时处理的。</source>
        <translation>Settle a module ID in doubt (its set frame went out and was not verified): --as scrapped, and the ID goes to no module ever again; --as free (once you know no module carries it), and the ID may be given again. Who settled it, and when, is recorded.</translation>
    </message>
    <message>
        <source>scrapped 或 free。</source>
        <translation>scrapped or free.</translation>
    </message>
    <message>
        <source>这个网络ID上的。</source>
        <translation>The one on this network ID.</translation>
    </message>
    <message>
        <source>也在这份报告中记下（没有记录库时必须给出）。</source>
        <translation>Note it in this report too (needed without a records store).</translation>
    </message>
    <message>
        <source>处理者所在生产线的名字（默认：主机名）。</source>
        <translation>The name of the line settling it (default: the host name).</translation>
    </message>
    <message>
        <source>quilmar-cli records settle：需要一个模块ID和 --as scrapped|free</source>
        <translation>quilmar-cli records settle: needs a module ID and --as scrapped|free</translation>
    </message>
    <message>
        <source>quilmar-cli records settle：没有记录库时需要 --report</source>
        <translation>quilmar-cli records settle: needs --report without a records store</translation>
    </message>
    <message>
        <source>网络 %1 的模块ID %2 已报废，不再给出.</source>
        <translation>Module ID %2 on network %1 is scrapped and will not be given again.</translation>
    </message>
    <message>
        <source>网络 %1 的模块ID %2 已释放，可以再给出.</source>
        <translation>Module ID %2 on network %1 is free and may be given again.</translation>
    </message>
    <message>
        <source>报告 %1 中记下了 %2 行.</source>
        <translation>%2 lines noted in the report %1.</translation>
    </message>
    <message>
        <source>释放预留了却没有发出设置帧的ID（运行中断时留下的）。状态不明的ID从不释放：它们可能已在模块上，用 records settle 处理。</source>
        <translation>Releases IDs that were reserved and whose set frame never went out (left by runs that died). IDs in doubt are never released: they may be on a module; settle them with records settle.</translation>
    </message>
    <message>
        <source>只释放预留超过这么多分钟的（默认60；0 表示全部，正在运行的生产线刚预留的也会被释放，它们的模块则不再设置）。</source>
        <translation>Only those reserved longer than this many minutes ago (default 60; 0 releases all, those a running line just reserved too, whose modules are then not set).</translation>
    </message>
    <message>
        <source>把报告中记录库没有记下的模块写入记录库（每个只写一次），作为写这份报告的生产线。</source>
        <translation>Writes into the records store the modules of a report that the store missed (each once), as the line that wrote the report.</translation>
    </message>
    <message>
        <source>要写的 CSV 文件；- 为标准输出。</source>
        <translation>The CSV file to write; - for standard output.</translation>
    </message>
    <message>
        <source>报告</source>
        <translation>the report</translation>
    </message>
</context>
<context>
    <name>RecordsStore</name>
    <message>
        <source>网络 %1 的模块编号 %2 已被产线 %3 占用</source>
        <translation>module ID %2 on network %1 is held by line %3</translation>
    </message>
    <message>
        <source>记录库地址 %1 无效：%2</source>
        <translation>records address %1 is not valid: %2</translation>
    </message>
    <message>
        <source>主机名无效</source>
        <translation>the host name is not valid</translation>
    </message>
    <message>
        <source>端口应为 1 到 65535 的数</source>
        <translation>the port must be a number from 1 to 65535</translation>
    </message>
    <message>
        <source>参数应为 名称=值</source>
        <translation>parameters must be name=value</translation>
    </message>
    <message>
        <source>百分号编码无效</source>
        <translation>a percent escape is not valid</translation>
    </message>
    <message>
        <source>sqlite: 后应有文件路径</source>
        <translation>sqlite: must be followed by a file path</translation>
    </message>
    <message>
        <source>应为 none、sqlite:文件路径 或 postgresql://…</source>
        <translation>expected none, sqlite:FILE or postgresql://…</translation>
    </message>
    <message>
        <source>缺少 Qt 的 %1 数据库驱动</source>
        <translation>Qt&apos;s %1 database driver is not installed</translation>
    </message>
    <message>
        <source>无法建立文件夹 %1</source>
        <translation>cannot make the folder %1</translation>
    </message>
    <message>
        <source>连接参数 %1 含有无法传给数据库驱动的字符</source>
        <translation>connection parameter %1 holds a character the database driver cannot pass on</translation>
    </message>
    <message>
        <source>记录库 %1 无法读取或写入：%2</source>
        <translation>records store %1 cannot be read or written: %2</translation>
    </message>
    <message>
        <source>它的格式版本为 %1，本程序只认识到版本 %2，请使用更新的程序</source>
        <translation>its schema version is %1, and this program knows versions up to %2: use a newer program</translation>
    </message>
    <message>
        <source>schema_version 表中没有版本</source>
        <translation>the schema_version table holds no version</translation>
    </message>
    <message>
        <source>新的运行没有得到编号</source>
        <translation>the new run got no id</translation>
    </message>
    <message>
        <source>没有编号为 %1 的运行</source>
        <translation>there is no run %1</translation>
    </message>
    <message>
        <source>其他产线一直在同时改动同一批编号，多次重试仍未完成</source>
        <translation>other lines kept changing the same IDs at the same time; gave up after many tries</translation>
    </message>
    <message>
        <source>记录必须存在文件中</source>
        <translation>records must be kept in a file</translation>
    </message>
    <message>
        <source>没有这个文件</source>
        <translation>no such file</translation>
    </message>
    <message>
        <source>文件夹 %1 不存在</source>
        <translation>the folder %1 does not exist</translation>
    </message>
    <message>
        <source>它的格式版本“%1”不是本程序所写的版本</source>
        <translation>its format version &quot;%1&quot; is none this program writes</translation>
    </message>
    <message>
        <source>schema_version 表中有不止一个版本</source>
        <translation>the schema_version table holds more than one version</translation>
    </message>
    <message>
        <source>网络 %1 的模块ID %2 不是状态不明</source>
        <translation>module ID %2 on network %1 is not in doubt</translation>
    </message>
    <message>
        <source>文件已被删除或换成了别的文件</source>
        <translation>the file was deleted or replaced by another</translation>
    </message>
    <message>
        <source>%1 %2 是记录库 %3 的文件</source>
        <extracomment>What names the file (an option, or &quot;report&quot;), the file, the records store.</extracomment>
        <translation>%1 %2 is a file of the records store %3</translation>
    </message>
</context>
<context>
    <name>ReplyDecoders</name>
    <message>
        <source>模块ID:%1</source>
        <translation>Module ID:%1</translation>
    </message>
    <message>
        <source>组网ID:%1</source>
        <translation>Network ID:%1</translation>
    </message>
    <message>
        <source>RF Power:%1(返回参数错误)</source>
        <translation>RF Power:%1(bad value)</translation>
    </message>
    <message>
        <source>波特率:%1(%2)</source>
        <translation>Baud rate:%1(%2)</translation>
    </message>
    <message>
        <source>波特率:%1(返回参数错误)</source>
        <translation>Baud rate:%1(bad value)</translation>
    </message>
    <message>
        <source>RF信道:%1</source>
        <translation>Channel:%1</translation>
    </message>
    <message>
        <source>模块ID</source>
        <translation>module ID</translation>
    </message>
    <message>
        <source>组网ID</source>
        <translation>network ID</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>baud rate</translation>
    </message>
    <message>
        <source>RF信道</source>
        <translation>channel</translation>
    </message>
    <message>
        <source>自定义数据</source>
        <translation>user data</translation>
    </message>
    <message>
        <source>%1 读回%2，应为%3</source>
        <translation>%1 read back %2, expected %3</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>收到的回复与发出的命令字完全相同，可能是回声（串口转换器的TXD与RXD连在一起）</source>
        <translation>The reply is the very frame sent, byte for byte: probably an echo (the adapter&apos;s TXD joined to its RXD)</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1；只有设置为%2的模块才会这样回复</source>
        <translation>%1; only a module set to %2 would answer the same</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>另一个批量任务正在使用此报告</source>
        <translation>another batch is using this report</translation>
    </message>
    <message>
        <source>无法打开报告：不是普通文件</source>
        <translation>cannot open the report: not a regular file</translation>
    </message>
    <message>
        <source>无法打开报告</source>
        <translation>cannot open the report</translation>
    </message>
    <message>
        <source>无法读取报告</source>
        <translation>cannot read the report</translation>
    </message>
    <message>
        <source>无法写入报告</source>
        <translation>cannot write the report</translation>
    </message>
    <message>
        <source>不是批量报告：第一行应为 %1</source>
        <translation>not a batch report: the first line must be %1</translation>
    </message>
    <message>
        <source>报告中已完成的第 %1 行，计划 %2 中没有这一行（这份报告属于另一个计划？）</source>
        <translation>row %1 is done in the report, but the plan %2 has no such row (does this report belong to another plan?)</translation>
    </message>
    <message>
        <source>报告中已完成的第 %1 行设置的模块ID是 %2，计划 %3 是 %4（这份报告属于另一个计划？）</source>
        <translation>row %1, done in the report, set module ID %2, but plan %3 has %4 (does this report belong to another plan?)</translation>
    </message>
    <message>
        <source>报告中已完成的第 %1 行没有读回的设置，无法与计划 %2 核对（这份报告属于另一个计划？）</source>
        <translation>row %1, done in the report, has no settings read back to verify against plan %2 (does this report belong to another plan?)</translation>
    </message>
    <message>
        <source>报告中已完成的第 %1 行的设置与计划 %2 不同：%3（这份报告属于另一个计划？）</source>
        <translation>row %1, done in the report, has settings that differ from plan %2: %3 (does this report belong to another plan?)</translation>
    </message>
    <message>
        <source>无法写入报告：报告已被删除或换成了别的文件，此后的行无处记录</source>
        <translation>cannot write the report: it was deleted or replaced by another file, so later rows have nowhere to go</translation>
    </message>
</context>
<context>
    <name>SameFile</name>
    <message>
        <source>%1 %2 与 %3 %4 是同一个文件</source>
        <extracomment>Two files the command was given, each after what names it (an option, or a word).</extracomment>
        <translation>%1 %2 and %3 %4 are the same file</translation>
    </message>
</context>
<context>
    <name>SetCommand</name>
    <message>
        <source>--module-baud %1：应为模块波特率序号 0~%2 或 %3</source>
        <translation>--module-baud %1: expected a module baud rate index 0 to %2 or one of %3</translation>
    </message>
    <message>
        <source>--type %1与设置文件中的模块类型%2不同</source>
        <translation>--type %1 differs from the module type %2 in the profile</translation>
    </message>
    <message>
        <source>--power %1：应为功率序号（十进制）</source>
        <translation>--power %1: expected a power index (decimal)</translation>
    </message>
    <message>
        <source>quilmar-cli set：没有要设置的项（--id、--net、--power、--module-baud、--channel、--user 或 --profile）</source>
        <translation>quilmar-cli set: nothing to set (--id, --net, --power, --module-baud, --channel, --user or --profile)</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <extracomment>An option, and what is wrong with its value.</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>读取:%1</source>
        <translation>Read:%1</translation>
    </message>
    <message>
        <source>发出命令:%1</source>
        <translation>Sent:%1</translation>
    </message>
    <message>
        <source>确认:%1</source>
        <translation>Confirmed:%1</translation>
    </message>
    <message>
        <source>读回:%1</source>
        <translation>Read back:%1</translation>
    </message>
    <message>
        <source>设置完成，读回核对一致.</source>
        <translation>Settings set and verified by reading back.</translation>
    </message>
    <message>
        <source>设置模块参数：先读取模块当前的设置，改变给出的各项（其余保持不变），检查，生成命令字，发送，等待确认(5B)，再查询核对读回的设置。</source>
        <translation>Set module parameters: read the module&apos;s current settings, change the items given (the rest stay as they are), check them, build the frame, send it, wait for the confirmation (5B), then query and verify the settings read back.</translation>
    </message>
    <message>
        <source>模块ID，四位十六进制。</source>
        <translation>Module ID, four hex digits.</translation>
    </message>
    <message>
        <source>组网ID，四位十六进制。</source>
        <translation>Network ID, four hex digits.</translation>
    </message>
    <message>
        <source>RF功率序号（按模块类型的功率列表）。</source>
        <translation>RF power index (from the module type&apos;s power list).</translation>
    </message>
    <message>
        <source>模块波特率：序号0~6，或 %1。串口随之改用新的波特率核对。</source>
        <translation>Module baud rate: index 0 to 6, or %1. The serial port switches to the new rate to verify.</translation>
    </message>
    <message>
        <source>RF信道，两位十六进制。</source>
        <translation>RF channel, two hex digits.</translation>
    </message>
    <message>
        <source>自定义数据，四位十六进制。</source>
        <translation>User data, four hex digits.</translation>
    </message>
    <message>
        <source>从设置文件读取全部设置（其他选项可改变其中的项）。</source>
        <translation>Take all settings from a profile (other options may change its items).</translation>
    </message>
    <message>
        <source>模块当前的设置不适用于 %1（--type 是否正确？或给出这些项）：
%2</source>
        <translation>The module&apos;s current settings do not suit %1 (is --type right? or give these items):
%2</translation>
    </message>
    <message>
        <source>设置失败：%1</source>
        <translation>Setting failed: %1</translation>
    </message>
</context>
<context>
    <name>SetJob</name>
    <message>
        <source>模块没有响应</source>
        <translation>No answer from the module</translation>
    </message>
    <message>
        <source>模块的回复不是设置参数：%1</source>
        <translation>The module&apos;s reply is not its settings: %1</translation>
    </message>
    <message>
        <source>模块没有确认设置</source>
        <translation>The module did not confirm the set</translation>
    </message>
    <message>
        <source>确认帧无效：%1</source>
        <translation>Invalid confirmation frame: %1</translation>
    </message>
    <message>
        <source>设置后查询，模块没有响应</source>
        <translation>No answer from the module to the query after the set</translation>
    </message>
    <message>
        <source>设置后读回的不是设置参数：%1</source>
        <translation>What was read back after the set is not settings: %1</translation>
    </message>
    <message>
        <source>读回的设置与所设置的不同：%1</source>
        <translation>The settings read back differ from those set: %1</translation>
    </message>
    <message>
        <source>设置后读回的设置帧有误：%1</source>
        <translation>The settings read back after the set are damaged: %1</translation>
    </message>
</context>
<context>
    <name>SettingsCheck</name>
    <message>
        <source>  %1：%2 为 %3，%4 为 %5</source>
        <translation>  %1: %3 on %2, %5 on %4</translation>
    </message>
    <message>
        <source>两个模块的设置不同，它们之间不会有链路：
%1</source>
        <translation>The two modules are set differently; there will be no link between them:
%1</translation>
    </message>
    <message>
        <source>两个模块的网络ID、信道和模块速度相同。请把两个模块切换到正常模式（SET 和 CS 接高电平），然后按 Enter。</source>
        <translation>Both modules have the same network ID, channel and module speed. Put both in normal mode (SET and CS high), then press Enter.</translation>
    </message>
    <message>
        <source>quilmar-cli linktest：--check-settings 要等操作员按 Enter，但标准输入已结束</source>
        <translation>quilmar-cli linktest: --check-settings waits for the operator to press Enter, but standard input has ended</translation>
    </message>
</context>
<context>
    <name>StandardOutput</name>
    <message>
        <source>%1：无法写入标准输出：%2</source>
        <translation>%1: cannot write to standard output: %2</translation>
    </message>
</context>
<context>
    <name>StartRequest</name>
    <message>
        <source>Quilmar 模块设置工具：打开串口，读取、设置和恢复模块参数。命令行工具见 quilmar-cli --help。</source>
        <translation>Quilmar module configuration tool: opens the serial port, reads, sets and restores module settings. For the command-line tool see quilmar-cli --help.</translation>
    </message>
    <message>
        <source>%1：--%2 只用于 --production</source>
        <translation>%1: --%2 is for --production only</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>打开链路测试窗口（不打开主窗口）：在两个模块之间发包，统计丢包和延迟，与 quilmar-cli linktest 相同。</source>
        <translation>Open the link test window (not the main window): packets between two modules, their loss and latency counted, as quilmar-cli linktest does.</translation>
    </message>
    <message>
        <source>%1：--%2 不能与 --link-test 同用</source>
        <translation>%1: --%2 cannot go with --link-test</translation>
    </message>
</context>
<context>
    <name>StartUp</name>
    <message>
        <source>quilmar：无法打开图形显示（%1）</source>
        <translation>quilmar: cannot open a graphical display (%1)</translation>
    </message>
    <message>
        <source>没有设置 DISPLAY 或 WAYLAND_DISPLAY</source>
        <translation>neither DISPLAY nor WAYLAND_DISPLAY is set</translation>
    </message>
    <message>
        <source>无法连接到 DISPLAY=%1</source>
        <translation>cannot connect to DISPLAY=%1</translation>
    </message>
    <message>
        <source>无法连接到 WAYLAND_DISPLAY=%1</source>
        <translation>cannot connect to WAYLAND_DISPLAY=%1</translation>
    </message>
</context>
<context>
    <name>StopSignals</name>
    <message>
        <source>已中断.</source>
        <translation>Interrupted.</translation>
    </message>
</context>
<context>
    <name>StoreSync</name>
    <message>
        <source>不是批量报告：第一行应为 %1</source>
        <translation>not a batch report: the first line should be %1</translation>
    </message>
    <message>
        <source>记录库没有记下</source>
        <translation>not in the records store</translation>
    </message>
    <message>
        <source>模块 %1（网络ID %2，%3）：ID已由生产线 %4 占用</source>
        <translation>module %1 (network ID %2, %3): line %4 holds the ID</translation>
    </message>
</context>
<context>
    <name>TF_CMD_Memo</name>
    <message>
        <source>0xaa （命令字节）【标志位】</source>
        <translation>0xaa (command byte) [marker]</translation>
    </message>
    <message>
        <source>0x5A /5E（命令字节）【5A代表断电也保存】</source>
        <translation>0x5A /5E (command byte) [5A: persistent]</translation>
    </message>
    <message>
        <source>Self ID 2Byte( 模块 ID)</source>
        <translation>Self ID 2Byte (module ID)</translation>
    </message>
    <message>
        <source>Net ID 2Byte(组网 ID)</source>
        <translation>Net ID 2Byte (network ID)</translation>
    </message>
    <message>
        <source>Nc(保留)必须是 0x00  </source>
        <translation>Nc (reserved) must be 0x00  </translation>
    </message>
    <message>
        <source>Baud 1Byte(0~6)波特率</source>
        <translation>Baud 1Byte(0~6) line speed</translation>
    </message>
    <message>
        <source>RF 信道 1Byte(0~127) </source>
        <translation>RF channel 1Byte(0~127) </translation>
    </message>
    <message>
        <source>Nc(保留)必须是 0x00 </source>
        <translation>Nc (reserved) must be 0x00 </translation>
    </message>
    <message>
        <source>用户自定义数据 </source>
        <translation>User-defined data </translation>
    </message>
    <message>
        <source>Lenght 1Byte(0x12) 【命令字标准长度18位】</source>
        <translation>Length 1Byte(0x12) [standard frame length: 18]</translation>
    </message>
    <message>
        <source>CheckSum 1Byte(以上所有字节相加)保留低 8 位【通讯校验位】</source>
        <translation>CheckSum 1Byte (low 8 bits of the sum of all bytes above)</translation>
    </message>
    <message>
        <source>命令字解析</source>
        <translation>Frame explained</translation>
    </message>
    <message>
        <source>当前模块类型：</source>
        <translation>Module type:</translation>
    </message>
</context>
<context>
    <name>TF_Help</name>
    <message>
        <source>模块设置接线提示</source>
        <translation>Wiring for module setup</translation>
    </message>
</context>
<context>
    <name>TF_ModeTypeSelect</name>
    <message>
        <source>模块类型选择</source>
        <translation>Choose module type</translation>
    </message>
    <message>
        <source>先选择模块类型</source>
        <translation>Choose a module type first</translation>
    </message>
    <message>
        <source>点击选择（%1）模块</source>
        <translation>Click to choose the %1 module</translation>
    </message>
</context>
<context>
    <name>TF_NV_80A</name>
    <message>
        <source>%1 (%2) 模块设置工具 Ver%3</source>
        <translation>%1 (%2) Module Configuration Tool v%3</translation>
    </message>
    <message>
        <source>自动搜索模式打开COM口</source>
        <translation>Open a COM port found by automatic search</translation>
    </message>
    <message>
        <source>配置指定方式打开COM口</source>
        <translation>Open the COM port named in the settings file</translation>
    </message>
    <message>
        <source>数据已经保存在：%1</source>
        <translation>Data saved to: %1</translation>
    </message>
    <message>
        <source>当前要设置的模块类型为：【%1】</source>
        <translation>Module type to configure: %1</translation>
    </message>
    <message>
        <source>版本读取失败，模块没有响应(点击红色问号查看硬件连接示意图)</source>
        <translation>Version read failed: no reply from the module (click the red question mark for the wiring diagram)</translation>
    </message>
    <message>
        <source>查询失败，模块没有响应(点击红色问号查看硬件连接示意图)</source>
        <translation>Query failed: no reply from the module (click the red question mark for the wiring diagram)</translation>
    </message>
    <message>
        <source>查询完成.</source>
        <translation>Query done.</translation>
    </message>
    <message>
        <source>读取模块版本完成.</source>
        <translation>Module version read.</translation>
    </message>
    <message>
        <source>恢复出厂设置发出，请查看返回信息</source>
        <translation>Factory reset sent; check the reply</translation>
    </message>
    <message>
        <source>自定义设置发出，请查看返回信息</source>
        <translation>Custom frame sent; check the reply</translation>
    </message>
    <message>
        <source>%1 已经打开</source>
        <translation>%1 open</translation>
    </message>
    <message>
        <source>端口未打开</source>
        <translation>Port closed</translation>
    </message>
    <message>
        <source>端口操作</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>模块数据读取</source>
        <translation>Read module data</translation>
    </message>
    <message>
        <source>模块参数设置</source>
        <translation>Module setup</translation>
    </message>
    <message>
        <source>数据列表</source>
        <translation>Traffic</translation>
    </message>
    <message>
        <source>打开端口</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>自动搜索模式：本机可用COM口列表；
配置指定模式：可在程序目录配置文件中通过以下配置指定端口
   [POPSetup]
   Port=com3</source>
        <translation>Automatic search: the COM ports available on this computer;
Configured port: name the port in the settings file in the program folder:
   [POPSetup]
   Port=com3</translation>
    </message>
    <message>
        <source>本机可用COM口列表</source>
        <translation>Available COM ports</translation>
    </message>
    <message>
        <source>波特率选择</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>模块设置时，串口波特率必须9600bps</source>
        <translation>To configure a module, the serial port must run at 9600 bps</translation>
    </message>
    <message>
        <source>USB模式</source>
        <translation>USB mode</translation>
    </message>
    <message>
        <source>模式A</source>
        <translation>Mode A</translation>
    </message>
    <message>
        <source>模式B</source>
        <translation>Mode B</translation>
    </message>
    <message>
        <source>若USB-TTL模块不同造成接收数据不正常可以切换尝试</source>
        <translation>If data is not received correctly through your USB-TTL adapter, try the other mode</translation>
    </message>
    <message>
        <source>查询设置</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>模块详细信息(当前设置值)读取</source>
        <translation>Read the module&apos;s details (its current settings)</translation>
    </message>
    <message>
        <source>版本读取</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>模块固件版本读取</source>
        <translation>Read the module&apos;s firmware version</translation>
    </message>
    <message>
        <source>点击查看问题提示</source>
        <translation>Click for troubleshooting hints</translation>
    </message>
    <message>
        <source>模块ID:</source>
        <translation>Mod. ID:</translation>
    </message>
    <message>
        <source>组网ID:</source>
        <translation>Net ID:</translation>
    </message>
    <message>
        <source>波特率:</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>RF信道:</source>
        <translation>Channel:</translation>
    </message>
    <message>
        <source>模块版本号：</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Factory reset</translation>
    </message>
    <message>
        <source>发出命令:</source>
        <translation>Command:</translation>
    </message>
    <message>
        <source>返回消息:</source>
        <translation>Reply:</translation>
    </message>
    <message>
        <source>双击查看命令字解析说明</source>
        <translation>Double-click to see the frame explained</translation>
    </message>
    <message>
        <source>发出命令</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>返回消息</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>命令字节序号1到18</source>
        <translation>Frame byte numbers 1 to 18</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>启动定时发送每秒重复发一次设置指令</source>
        <translation>Resend the command once a second</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>向模块发送左侧命令字</source>
        <translation>Send the frame on the left to the module</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>收发信息保存到文本文件</source>
        <translation>Save the traffic to a text file</translation>
    </message>
    <message>
        <source>点击直达Quilmar官网</source>
        <translation>Click to visit the Quilmar website</translation>
    </message>
    <message>
        <source>点击直达官方天猫旗舰店</source>
        <translation>Click to visit the official online store</translation>
    </message>
    <message>
        <source>配置文件中保存的端口%1已经成功打开</source>
        <translation>Port %1 from the settings file is open</translation>
    </message>
    <message>
        <source>配置文件中指定的端口%1无法打开，请删除配置文件中端口设置重新打开</source>
        <translation>Port %1 named in the settings file cannot be opened; remove the port from the settings file and open again</translation>
    </message>
    <message>
        <source>当前机器无端口可用.</source>
        <translation>No port available on this computer.</translation>
    </message>
    <message>
        <source>当前机器上有多个可用的COM口，请选择需要打开的端口后重新【打开端口】</source>
        <translation>Several COM ports are available on this computer: choose one, then click [Open] again</translation>
    </message>
    <message>
        <source>已找到多个COM口，请先进行COM口选择然后再次【打开端口】</source>
        <translation>Several COM ports found: choose one first, then click [Open] again</translation>
    </message>
    <message>
        <source>当前机器只有一个端口%1可用，已经成功打开端口</source>
        <translation>Only port %1 is available on this computer; it is now open</translation>
    </message>
    <message>
        <source>选中的端口%1已经成功打开</source>
        <translation>Selected port %1 is open</translation>
    </message>
    <message>
        <source>选中的端口%1无法打开，请重新选择</source>
        <translation>Selected port %1 cannot be opened; choose another</translation>
    </message>
    <message>
        <source>断电后保存</source>
        <translation>Persist</translation>
    </message>
    <message>
        <source>模块ID仅在部分版本中有效</source>
        <translation>The module ID takes effect on some firmware versions only</translation>
    </message>
    <message>
        <source>模块ID</source>
        <translation>Module ID</translation>
    </message>
    <message>
        <source>(16进制双字节)</source>
        <translation>(hex, 2 bytes)</translation>
    </message>
    <message>
        <source>组网ID</source>
        <translation>Network ID</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>Baud:</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>RF信道</source>
        <translation>RF channel</translation>
    </message>
    <message>
        <source>(16进制单字节0~80)</source>
        <translation>(hex byte, 0~80)</translation>
    </message>
    <message>
        <source>自定义数据:</source>
        <translation>User data:</translation>
    </message>
    <message>
        <source>自定义数据</source>
        <translation>User data</translation>
    </message>
    <message>
        <source>校验码生成</source>
        <translation>Checksum</translation>
    </message>
    <message>
        <source>按照&quot;发出命令&quot;文本框前17字节生成对应的第18位校验字节</source>
        <translation>Compute the checksum, byte 18, from the first 17 bytes of the &quot;Command&quot; field</translation>
    </message>
    <message>
        <source>生成命令字</source>
        <translation>Build frame</translation>
    </message>
    <message>
        <source>按照各项参数设置生成命令字</source>
        <translation>Build the frame from the parameters set here</translation>
    </message>
    <message>
        <source>%1 模块</source>
        <translation>%1 module</translation>
    </message>
    <message>
        <source>校验码已经生成</source>
        <translation>Checksum computed</translation>
    </message>
    <message>
        <source>校验码已经生成,已经替换入发出命令字.</source>
        <translation>Checksum computed and put into the command.</translation>
    </message>
</context>
<context>
    <name>WebLinkTargets</name>
    <message>
        <source>官网:%1  咨询:%2</source>
        <translation>Web:%1  Phone:%2</translation>
    </message>
    <message>
        <source>点击直达官方天猫旗舰店%1</source>
        <translation>Click to visit the official store at %1</translation>
    </message>
</context>
<context>
    <name>WorkflowError</name>
    <message>
        <source>无法读取</source>
        <translation>cannot read</translation>
    </message>
    <message>
        <source>无法写入</source>
        <translation>cannot write</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>quilmar-vmodule</name>
    <message>
        <source>服务这个设备，而不是新的伪终端。</source>
        <translation>Serve this device instead of a new pseudo-terminal.</translation>
    </message>
    <message>
        <source>从不应答。</source>
        <translation>Never answer.</translation>
    </message>
    <message>
        <source>以无意义的字节应答。</source>
        <translation>Answer with bytes that mean nothing.</translation>
    </message>
    <message>
        <source>每个应答分两半发送，中间相隔这么多毫秒。</source>
        <translation>Send each answer in two halves, this many ms apart.</translation>
    </message>
    <message>
        <source>以每秒这么多字节不停地发送。</source>
        <translation>Send bytes without pause at this many bytes a second.</translation>
    </message>
    <message>
        <source>三个版本字节，十六进制。</source>
        <translation>The three version bytes, in hex.</translation>
    </message>
    <message>
        <source>每次设置得到确认并被查询之后，离开工位这么多毫秒，再作为新模块回来。</source>
        <translation>After each set confirmed and then queried, leave the jig for this many ms and come back as a new module.</translation>
    </message>
    <message>
        <source>确认设置但保留原来的设置，如同坏模块。</source>
        <translation>Confirm a set but keep the old settings, as a faulty module.</translation>
    </message>
    <message>
        <source>每个 RX 行以收到时距纪元的微秒数开头。</source>
        <translation>Begin each RX line with the microseconds since the epoch it came at.</translation>
    </message>
    <message>
        <source>quilmar-vmodule：--swap-after-set %1：应为毫秒数</source>
        <translation>quilmar-vmodule: --swap-after-set %1: must be milliseconds</translation>
    </message>
    <message>
        <source>quilmar-vmodule：--baud %1：应为模块速度 600 至 38400</source>
        <translation>quilmar-vmodule: --baud %1: must be a module speed, 600 to 38400</translation>
    </message>
    <message>
        <source>quilmar-vmodule：无法打开 %1：%2</source>
        <translation>quilmar-vmodule: cannot open %1: %2</translation>
    </message>
    <message>
        <source>没有用户的运行时文件夹</source>
        <translation>the user has no runtime folder</translation>
    </message>
    <message>
        <source>套接字路径超过 %1 字节：%2</source>
        <translation>socket path longer than %1 bytes: %2</translation>
    </message>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>cannot create the folder %1</translation>
    </message>
    <message>
        <source>等这么多毫秒再应答；透明模式下，听到的每个空中数据包也晚这么多毫秒送到线路。</source>
        <translation>Answer after this many milliseconds; in transparent mode, also put each packet heard on the air on the line this much later.</translation>
    </message>
    <message>
        <source>以透明（正常）模式开始，而不是设置模式。</source>
        <translation>Start in transparent (normal) mode instead of setup mode.</translation>
    </message>
    <message>
        <source>丢掉听到的空中数据包的这个百分比（0 至 100），每丢一个输出一行 DROP。</source>
        <translation>Lose this percentage (0 to 100) of the packets heard on the air, with a DROP line for each.</translation>
    </message>
    <message>
        <source>线路环回（TXD 接 RXD），不服务设备：写给线路的立即作为收到的回来；第一行输出 loop。总在透明模式；加入空中时把听到的都再发出去。</source>
        <translation>Loop the line back (TXD to RXD), serving no device: what is written to the line comes straight back as received; the first line is loop. Always in transparent mode; on an air, everything heard is sent again.</translation>
    </message>
    <message>
        <source>quilmar-vmodule：--loop 不服务设备，不能与 --device 同用</source>
        <translation>quilmar-vmodule: --loop serves no device and cannot go with --device</translation>
    </message>
    <message>
        <source>quilmar-vmodule：--air %1：应为 1 至 32 个字母、数字、“.”、“_”或“-”，且不以“.”开头</source>
        <translation>quilmar-vmodule: --air %1: must be 1 to 32 letters, digits, &apos;.&apos;, &apos;_&apos; or &apos;-&apos;, not starting with &apos;.&apos;</translation>
    </message>
    <message>
        <source>quilmar-vmodule：--loss %1：应为 0 至 100 的百分数</source>
        <translation>quilmar-vmodule: --loss %1: must be a percentage, 0 to 100</translation>
    </message>
    <message>
        <source>quilmar-vmodule：--seed %1：应为非负整数</source>
        <translation>quilmar-vmodule: --seed %1: must be a whole number, 0 or more</translation>
    </message>
    <message>
        <source>环回线路上的模块只用透明模式：它会应答自己的应答</source>
        <translation>A module on a looped line stays in transparent mode: it would answer its own answers</translation>
    </message>
    <message>
        <source>quilmar-vmodule：无法加入空中 %1：%2</source>
        <translation>quilmar-vmodule: cannot join the air %1: %2</translation>
    </message>
    <message>
        <source>第一次确认设置之后立即离开工位（还没被查询核对），直到标准输入的 back 把它放回。</source>
        <translation>After confirming its first set, leave the jig at once (before any verifying query) until back on standard input puts it back.</translation>
    </message>
    <message>
        <source>在串口上扮演一个无线模块（默认在新的伪终端上），无需硬件即可试用和测试 quilmar。第一行输出所服务的设备路径（--loop 时为 loop）。标准输入每行一个命令：out（模块取下）、in（放入新模块）、back（把取下的模块原样放回）、normal（透明模式）、setup（设置模式）；标准输入关闭或 Ctrl+C 时结束。</source>
        <translation>Plays a radio module on a serial line (a new pseudo-terminal by default), to try and test quilmar without hardware. Its first line is the device it serves (loop with --loop). Standard input takes one command a line: out (the module taken out), in (a new module pressed in), back (the module taken out, put back as it was), normal (transparent mode), setup (setup mode). It ends when standard input closes, or on Ctrl+C.</translation>
    </message>
    <message>
        <source>没有这个命令：%1（out、in、back、normal、setup）</source>
        <translation>No such command: %1 (out, in, back, normal, setup)</translation>
    </message>
    <message>
        <source>扮演 TXD 与 RXD 连在一起的串口转换器：听到的立即原样送回，没有模块应答。</source>
        <translation>Play an adapter whose TXD is joined to its RXD, with no module: what it hears goes straight back.</translation>
    </message>
    <message>
        <source>每个应答逐字节发送，字节之间相隔 MIN 至 MAX 毫秒（由 --seed 决定），如同很慢的模块；应答依次排队。</source>
        <translation>Send each answer a byte at a time, MIN to MAX milliseconds apart (drawn from --seed), as a slow module; answers queue behind each other.</translation>
    </message>
    <message>
        <source>quilmar-vmodule：--trickle %1：应为毫秒数或范围 MIN-MAX</source>
        <translation>quilmar-vmodule: --trickle %1: expected milliseconds or a range MIN-MAX</translation>
    </message>
    <message>
        <source>只听这个速度（600 至 38400）的线路，如同固定在此速度的模块；设置为另一个速度时随之改变。线路是别的速度时，听到的空中数据包在线路上只是乱码，输出一行 GARBLED 而不是 AIR。</source>
        <translation>Hear only a line at this speed (600 to 38400), as a module fixed at it; a set to another speed moves it there. On a line at another speed, the packets heard on the air are only noise there: a GARBLED line is printed instead of AIR.</translation>
    </message>
    <message>
        <source>加入本机上这个名字的空中：透明模式下，信道、网络 ID 和模块速度相同的虚拟模块互相传送数据。听到的数据包按模块速度一个接一个送到线路（每字节10位），整包送完时输出一行 AIR。</source>
        <translation>Join the air of this name on this machine: in transparent mode, virtual modules with the same channel, network ID and module speed pass data to each other. Packets heard go out on the line one after another at the module speed (10 bits a byte); an AIR line is printed once a packet is all out.</translation>
    </message>
    <message>
        <source>决定丢掉哪些数据包、--trickle 各次间隔以及乱码内容的种子：同一种子丢掉同样的数据包，间隔和乱码也一样。</source>
        <translation>The seed that picks the packets lost, the pauses of --trickle and the noise: the same seed loses the same packets, and pauses and noise alike.</translation>
    </message>
    <message>
        <source>空中的速度（每秒位数），比模块速度慢时，线路送来的比空中能传的多，数据包在模块里排队（默认：模块速度）。</source>
        <translation>The air&apos;s speed in bits a second; slower than the module speed, the line brings more than the air carries and packets queue in the module (default: the module speed).</translation>
    </message>
    <message>
        <source>quilmar-vmodule：--air-rate %1：应为 300 至 1000000 的每秒位数</source>
        <translation>quilmar-vmodule: --air-rate %1: expected bits a second from 300 to 1000000</translation>
    </message>
</context>
</TS>
